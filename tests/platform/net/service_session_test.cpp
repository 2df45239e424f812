// The session core under both network clients: authentication first, heartbeats only after silence,
// the server's silence and the background time-out ending the session with their causes, on a scripted
// transport and a clock the test steps.
#include "platform/net/service_session.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/fakes/fake_chat_service.h"

namespace brimvale::platform {
namespace {

using namespace std::chrono_literals;

// A transport the test drives: what the session sent, what the server "says", when it opens or closes.
struct ScriptedTransport final : ClientTransport {
    // Stops at Connecting, so a test decides when the transport opens by setting state_ itself.
    void open(const std::string&, unsigned short, const std::string&) override { state_ = State::Connecting; }
    void send(std::string frame) override { sent.push_back(std::move(frame)); }
    void flush() override { ++flushes; }
    void poll() override {}
    void close() override {
        state_ = State::Closed;
        // Set only by close(), which tells a close made by the session from one a test fakes
        // through state_.
        closedByClient = true;
    }
    State state() const override { return state_; }
    std::optional<std::string> take() override {
        if (incoming.empty()) return std::nullopt;
        auto f = incoming.front();
        incoming.pop_front();
        return f;
    }
    const std::string& closeReason() const override { return reason; }

    State state_ = State::Idle;
    std::vector<std::string> sent;
    std::deque<std::string> incoming;
    std::string reason = "closed by the server";
    int flushes = 0;
    bool closedByClient = false;
};

// Frames are their names; "ok" and "no" are the service's answers to authentication.
struct ScriptedProtocol final : SessionProtocol {
    std::string authenticateFrame(const SessionSettings& s) override { return "auth:" + s.appId; }
    std::string pingFrame() override { return "ping"; }
    std::string keepInBackgroundFrame(std::chrono::milliseconds t) override {
        // An empty string stands for a service without such a request, and the session then sends
        // nothing.
        return keepFrames ? "keep:" + std::to_string(t.count()) : std::string();
    }
    void onFrame(const std::string& frame) override {
        received.push_back(frame);
        // Calls back into the session while it is still handing over the frame, so authenticated()
        // and refused() have to work from inside service(). Other frames, such as "pong", are only
        // recorded.
        if (frame == "ok") session->authenticated();
        if (frame == "no") session->refused();
    }
    void onSessionEnded(DisconnectCause cause) override { ended.push_back(cause); }

    ServiceSession* session = nullptr;
    bool keepFrames = true;
    std::vector<std::string> received;
    std::vector<DisconnectCause> ended;
};

class ServiceSessionTest : public ::testing::Test {
protected:
    // The session takes the protocol in its constructor and the protocol needs the session to
    // answer, so this half of the link is set afterwards, before any frame arrives.
    void SetUp() override { protocol.session = &session; }

    SessionSettings settings() const {
        SessionSettings s;
        s.appId = "app";
        // The time steps in the tests are worked out from these two values: a ping after 1000 ms
        // without sending, the end after more than 5000 ms without hearing from the server.
        s.heartbeatInterval = 1000ms;
        s.serverTimeout = 5000ms;
        return s;
    }
    // Connects and authenticates; the sent frames are then cleared.
    void ready() {
        ASSERT_TRUE(session.connect(settings()));
        // The transport must be open before the first service() so that the authentication frame
        // goes out; the second one reads the answer. Clearing sent at the end drops that frame, so
        // tests compare only their own traffic.
        transport.state_ = ClientTransport::State::Open;
        session.service();
        transport.incoming.push_back("ok");
        session.service();
        ASSERT_TRUE(session.isReady());
        transport.sent.clear();
    }
    void advance(std::chrono::milliseconds by) { now += by; }

    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    ScriptedTransport transport;
    ScriptedProtocol protocol;
    // Declared last because it refers to the transport and the protocol: both exist before it is
    // built and outlive it.
    ServiceSession session{"test", transport, protocol, [this] { return now; }};
};

TEST_F(ServiceSessionTest, AuthenticationGoesFirstOnceTheTransportOpensAndOperationsWaitForTheAnswer) {
    ASSERT_TRUE(session.connect(settings()));
    EXPECT_FALSE(session.connect(settings())) << "one session at a time";
    session.service();
    EXPECT_TRUE(transport.sent.empty()) << "nothing before the transport is open";
    transport.state_ = ClientTransport::State::Open;
    session.service();
    EXPECT_EQ(transport.sent, std::vector<std::string>{"auth:app"});
    EXPECT_FALSE(session.ready("op"));
    transport.incoming.push_back("ok");
    session.service();
    EXPECT_TRUE(session.ready("op"));
}

TEST_F(ServiceSessionTest, HeartbeatGoesOutOnlyAfterAnIntervalWithNothingSent) {
    ready();
    // The operation goes out at 900 ms. At 1800 ms only 900 ms have passed since then, so there is
    // no ping; at 1900 ms the full 1000 ms are reached and it is sent.
    advance(900ms);
    session.service();
    session.send("op");
    advance(900ms);
    session.service();
    EXPECT_EQ(transport.sent, std::vector<std::string>{"op"}) << "the operation counted as traffic";
    advance(100ms);
    session.service();
    EXPECT_EQ(transport.sent, (std::vector<std::string>{"op", "ping"}));
}

// A shooter streams its balls while the watcher says nothing: the server relays nothing back to it.
TEST_F(ServiceSessionTest, AClientThatOnlySendsAsksForAnAnswerBeforeTheServersSilenceEndsIt) {
    ready();
    int pings = 0;
    for (int ms = 100; ms <= 20000; ms += 100) {
        advance(100ms);
        // Sending every 100 ms never leaves the 1000 ms pause that triggers a normal heartbeat, so
        // a ping in this loop can only come from the server's silence.
        session.send("op");
        session.service();
        // The operation is added before service(), so a ping at the back was sent in this very
        // step and is not counted twice.
        if (!transport.sent.empty() && transport.sent.back() == "ping") {
            ++pings;
            // Read in the next service(), where it restarts the wait for the server.
            transport.incoming.push_back("pong");
        }
        ASSERT_TRUE(protocol.ended.empty()) << "ended after " << ms << " ms of one-way traffic";
    }
    // Asked half-way through each 5 s of silence, not on every step.
    EXPECT_GE(pings, 4);
    // One question per 2500 ms of silence gives at most 20000 / 2500 = 8.
    EXPECT_LE(pings, 8);
}

TEST_F(ServiceSessionTest, AClientThatOnlySendsStillEndsWhenItsQuestionsGoUnanswered) {
    ready();
    // Fifty steps of 100 ms reach exactly 5000 ms without an answer, which is still allowed; the
    // step after the loop makes it 5100 ms. The client's own sending does not extend the wait.
    for (int i = 0; i < 50; ++i) {
        advance(100ms);
        session.send("op");
        session.service();
    }
    EXPECT_TRUE(protocol.ended.empty()) << "exactly the time-out is still in time";
    advance(100ms);
    session.service();
    EXPECT_EQ(protocol.ended, std::vector<DisconnectCause>{DisconnectCause::ServerTimeout});
}

TEST_F(ServiceSessionTest, ServerSilenceLongerThanTheTimeOutEndsTheSession) {
    ready();
    for (int i = 0; i < 5; ++i) {
        advance(1000ms);
        session.service();
    }
    EXPECT_TRUE(protocol.ended.empty()) << "exactly the time-out is still in time";
    // When this is read, the silence has lasted 6000 ms, already over the limit. The session
    // survives because it reads waiting frames before it judges the silence, so a late frame loop
    // does not discard an answer that has arrived.
    transport.incoming.push_back("pong");
    advance(1000ms);
    session.service();
    EXPECT_TRUE(protocol.ended.empty()) << "an answer restarts the wait";
    advance(5001ms);
    session.service();
    EXPECT_EQ(protocol.ended, std::vector<DisconnectCause>{DisconnectCause::ServerTimeout});
    EXPECT_TRUE(transport.closedByClient);
    EXPECT_FALSE(session.isRunning());
}

TEST_F(ServiceSessionTest, ClosedTransportEndsWithWhyItClosed) {
    struct Case {
        const char* name;
        bool opened;
        const char* answer;
        DisconnectCause cause;
    };
    // The cause depends on how far the session got: closed before opening, turned down by the
    // service, or ready. Only the row that never opens has no answer, which keeps the null pointer
    // away from the frame queue.
    for (const Case& c : {Case{"never opened", false, nullptr, DisconnectCause::ExceptionOnConnect},
                          Case{"refused", true, "no", DisconnectCause::CustomAuthenticationFailed},
                          Case{"authenticated", true, "ok", DisconnectCause::DisconnectByServer}}) {
        // A fresh transport, protocol and session for each row, so no state carries over from the
        // one before.
        ScriptedTransport t;
        ScriptedProtocol p;
        ServiceSession s("test", t, p, [this] { return now; });
        p.session = &s;
        ASSERT_TRUE(s.connect(settings()));
        if (c.opened) {
            t.state_ = ClientTransport::State::Open;
            s.service();
            t.incoming.push_back(c.answer);
        }
        // Closes with the answer still unread. The session has to read it first, or a refusal
        // would be lost and reported as some other cause.
        t.state_ = ClientTransport::State::Closed;
        s.service();
        EXPECT_EQ(p.ended, std::vector<DisconnectCause>{c.cause}) << c.name;
        if (c.answer) {
            EXPECT_EQ(p.received, std::vector<std::string>{c.answer}) << "read before the close";
        }
    }
}

TEST_F(ServiceSessionTest, PausedPastTheBackgroundTimeOutEndsWithClientTimeout) {
    ready();
    // Given in seconds, while the request to the service carries milliseconds: 2.0 becomes
    // "keep:2000".
    session.setBackgroundTimeout(2.0f);
    session.applicationPaused(true);
    EXPECT_EQ(transport.sent, std::vector<std::string>{"keep:2000"});
    EXPECT_GE(transport.flushes, 1) << "the request goes out before the app sleeps";
    transport.sent.clear();
    advance(2000ms);  // exactly the time-out, and twice the heartbeat interval
    session.service();
    EXPECT_TRUE(transport.sent.empty()) << "a paused app does not ping";
    EXPECT_TRUE(protocol.ended.empty());
    // One millisecond more makes 2001, and the limit is exceeded.
    advance(1ms);
    session.service();
    EXPECT_EQ(protocol.ended, std::vector<DisconnectCause>{DisconnectCause::ClientTimeout});
}

TEST_F(ServiceSessionTest, ResumeInTimePingsAtOnceAndResumeTooLateEnds) {
    ready();
    session.setBackgroundTimeout(2.0f);
    session.applicationPaused(true);
    advance(1500ms);
    transport.sent.clear();
    // The ping goes out inside this call, without waiting for service(), so the server hears from
    // the client at once.
    session.applicationPaused(false);
    EXPECT_EQ(transport.sent, std::vector<std::string>{"ping"});
    EXPECT_TRUE(session.isReady());

    session.applicationPaused(true);
    // The new pause is timed from its own start, and 2500 ms exceed the 2000 ms allowed. The
    // server has been silent for 4000 ms in all, under its 5000 ms limit, so only the pause can
    // end the session.
    advance(2500ms);
    session.applicationPaused(false);  // the frame loop did not run while paused
    EXPECT_EQ(protocol.ended, std::vector<DisconnectCause>{DisconnectCause::ClientTimeout});
}

TEST_F(ServiceSessionTest, NoBackgroundTimeOutKeepsAPausedSessionAndAServiceWithoutTheRequestSendsNothing) {
    // Makes the protocol return an empty request, so the pause below has nothing to send although
    // a time-out is set.
    protocol.keepFrames = false;
    ready();
    session.setBackgroundTimeout(2.0f);
    session.applicationPaused(true);
    EXPECT_TRUE(transport.sent.empty());
    session.applicationPaused(false);
    session.setBackgroundTimeout(0.1f);  // 0.1 or less: off
    session.applicationPaused(true);
    // An hour is far beyond the 5000 ms server limit, so the session survives only because that
    // wait is suspended while paused.
    advance(std::chrono::hours(1));
    session.service();
    EXPECT_TRUE(protocol.ended.empty()) << "a paused app does not wait for the server either";
    EXPECT_TRUE(session.isReady());
}

// Chat gains the background time-out from the shared session: past it the client goes, and its friends
// see it offline.
TEST(ChatSession, PausedChatPastItsBackgroundTimeOutDisconnectsAndFriendsSeeItOffline) {
    struct Notes : ChatListener {
        bool disconnected = false;
        std::vector<std::pair<std::string, int>> statuses;
        void onDisconnected() override { disconnected = true; }
        void onStatusUpdate(const std::string& user, std::int32_t status) override {
            statuses.emplace_back(user, status);
        }
    } a, b;
    auto now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    FakeChatService service;
    auto watcher = service.makeClient(&a);
    // Only the sleeper runs on the stepped clock; the watcher keeps its default one, so moving now
    // cannot time it out.
    auto sleeper = service.makeClient(&b, [&] { return now; });
    watcher->connect(service.settingsFor("A1"));
    sleeper->connect(service.settingsFor("B2"));
    auto frames = [&] {
        // Two rounds, because the watcher is served first: what the sleeper causes in one round
        // reaches the watcher in the next.
        for (int i = 0; i < 2; ++i) {
            watcher->service();
            sleeper->service();
        }
    };
    frames();
    watcher->addFriends({"B2"});
    frames();
    sleeper->setBackgroundTimeout(3.0f);
    EXPECT_FLOAT_EQ(sleeper->backgroundTimeout(), 3.0f);
    sleeper->applicationPaused(true);
    // Two seconds are within the limit of three; the second step makes four and ends the session.
    now += std::chrono::seconds(2);
    frames();
    EXPECT_TRUE(sleeper->isConnected());
    now += std::chrono::seconds(2);
    frames();
    EXPECT_TRUE(b.disconnected);
    EXPECT_FALSE(sleeper->isConnected());
    // The first status comes from adding a friend who is connected, the second from that friend's
    // session ending. No further entry may appear, so the pause itself is not announced.
    EXPECT_EQ(a.statuses, (std::vector<std::pair<std::string, int>>{{"B2", 2}, {"B2", 0}}));
}

}  // namespace
}  // namespace brimvale::platform
