// The room client against frames a test writes as the service would: what names a room this client
// did not ask for, or a player that is not another member of its room, changes nothing; a dropped
// connection with a kept place is made again and the events raised meanwhile go out after the place
// is back.
#include "platform/net/realtime_session_client.h"

#include <gtest/gtest.h>

#include <deque>

#include "protocol/wire_codec.h"

namespace brimvale::platform {
namespace {

// Opens at once and has no network behind it. Tests play the service by filling incoming, read
// what the client wrote from sent, and fake a dropped connection by setting state_ to Closed
// themselves.
struct ScriptedTransport final : ClientTransport {
    void open(const std::string&, unsigned short, const std::string&) override {
        state_ = State::Open;
        ++opens;
    }
    void send(std::string frame) override { sent.push_back(std::move(frame)); }
    void flush() override {}
    void poll() override {}
    void close() override { state_ = State::Closed; }
    State state() const override { return state_; }
    std::optional<std::string> take() override {
        // Frames come out in the order they were queued, and an empty result tells the client that
        // there is nothing more to read.
        if (incoming.empty()) return std::nullopt;
        auto f = incoming.front();
        incoming.pop_front();
        return f;
    }
    const std::string& closeReason() const override { return reason; }

    State state_ = State::Idle;
    std::vector<std::string> sent;
    std::deque<std::string> incoming;
    std::string reason = "reset";
    // Counts connection attempts, so a value of 2 proves that the client reconnected.
    int opens = 0;
};

// All callbacks write into one log, so a test can compare their order across kinds as well as
// their number. The cause of a disconnect is not kept.
struct Notes : RealtimeListener {
    std::vector<std::string> log;
    void onCreatedRoom() override { log.push_back("created"); }
    void onJoinedRoom() override { log.push_back("joined"); }
    void onPlayerEnteredRoom(const Player& p) override { log.push_back("entered:" + p.userId); }
    void onPlayerLeftRoom(const Player& p) override { log.push_back("left:" + p.userId); }
    void onPlayerAway(const Player& p) override { log.push_back("away:" + p.userId); }
    void onPlayerBack(const Player& p) override { log.push_back("back:" + p.userId); }
    void onLeftRoom() override { log.push_back("roomLeft"); }
    void onReconnecting() override { log.push_back("reconnecting"); }
    void onReconnected() override { log.push_back("reconnected"); }
    void onDisconnected(DisconnectCause) override { log.push_back("disconnected"); }
};

wire::Player* addPlayer(wire::RoomJoined* j, int actor, const char* id) {
    auto* p = j->add_players();
    p->set_actor(actor);
    p->set_name(id);
    p->set_user_id(id);
    return p;
}

// The service's answer to a join, with this client as actor 1 and "them" as actor 2 in a room for
// two. A window of 0 means that no place is kept after a drop; rejoined marks the answer to a
// client that returns to its place.
std::string joinedFrame(const char* room, bool rejoined = false, std::uint32_t window = 0) {
    wire::RoomEnvelope e;
    auto* j = e.mutable_room_joined();
    j->set_room_name(room);
    j->set_actor(1);
    addPlayer(j, 1, "me");
    addPlayer(j, 2, "them");
    j->set_max_players(2);
    j->set_rejoin_window_ms(window);
    j->set_rejoined(rejoined);
    return e.SerializeAsString();
}

// The sender is whatever the caller passes, which lets a test claim an actor who is not in the
// room or the client's own number.
std::string eventFrame(int sender, std::int32_t value) {
    wire::RoomEnvelope e;
    auto* ev = e.mutable_event();
    ev->set_code(5);
    ev->set_sender(sender);
    protocol::encodeValue(PayloadValue{value}, ev->mutable_payload());
    return e.SerializeAsString();
}

class RealtimeSessionClientTest : public ::testing::Test {
protected:
    RealtimeSessionClientTest() {
        auto t = std::make_unique<ScriptedTransport>();
        // The pointer is taken before ownership moves to the client, so it stays valid only as
        // long as the client lives. The clock reads now on each call, so changing that member
        // moves the client's time.
        transport = t.get();
        client = std::make_unique<RealtimeSessionClient>(std::move(t), [this] { return now; });
        client->addListener(&notes);
        client->addEventHandler([this](std::uint8_t, const PayloadValue& v, std::int32_t sender) {
            // std::get throws for any other payload type, so events sent through this fixture have
            // to carry a 32-bit integer, as eventFrame() makes them.
            events.emplace_back(sender, std::get<std::int32_t>(v));
        });
    }
    void say(const std::string& frame) {
        // Queues the frame and runs one service step, so its effects can be checked as soon as
        // this returns.
        transport->incoming.push_back(frame);
        client->service();
    }
    void authenticate() {
        wire::RoomEnvelope ok;
        ok.mutable_auth_result()->set_ok(true);
        say(ok.SerializeAsString());
    }
    // Connected and in room "r" with "them" (actor 2); this client is actor 1.
    void inRoom(std::uint32_t window = 0) {
        RealtimeSettings s;
        s.port = 1;
        // The order follows the handshake: the service step lets the client notice the open
        // transport, then comes the authentication answer, and the join is requested before its
        // answer arrives, because a joined frame nobody asked for is ignored.
        ASSERT_TRUE(client->connect(s));
        client->service();
        authenticate();
        ASSERT_TRUE(client->joinRoom("r"));
        say(joinedFrame("r", false, window));
        ASSERT_TRUE(client->inRoom());
        // Drops the notes from joining, so each test sees only what happens after it.
        notes.log.clear();
    }
    wire::RoomEnvelope lastSent() {
        wire::RoomEnvelope e;
        // Needs at least one sent frame, since back() on an empty vector is undefined.
        e.ParseFromString(transport->sent.back());
        return e;
    }

    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    ScriptedTransport* transport = nullptr;
    std::unique_ptr<RealtimeSessionClient> client;
    Notes notes;
    std::vector<std::pair<int, int>> events;
};

TEST_F(RealtimeSessionClientTest, FramesNamingAStrangerOrThisClientItselfChangeNothing) {
    inRoom();
    struct Case {
        const char* what;
        std::string frame;
    };
    // Actor 9 is in no player list here and actor 1 is this client, so neither can be another
    // member who leaves, goes away or enters.
    wire::RoomEnvelope left9, leftMe, away9, enteredMe, joinedOther, created;
    left9.mutable_player_left()->set_actor(9);
    leftMe.mutable_player_left()->set_actor(1);
    away9.mutable_player_away()->set_actor(9);
    auto* me = enteredMe.mutable_player_entered()->mutable_player();
    me->set_actor(1);
    me->set_user_id("me");
    created.mutable_room_created()->set_room_name("other");
    const Case cases[] = {
        {"an event from an actor not in the room", eventFrame(9, 1)},
        {"an event that names this client as its sender", eventFrame(1, 2)},
        {"a stranger leaving", left9.SerializeAsString()},
        {"this client named as the one who left", leftMe.SerializeAsString()},
        {"a stranger away", away9.SerializeAsString()},
        {"this client named as entering", enteredMe.SerializeAsString()},
        {"a room joined that was never asked for", joinedFrame("other")},
        {"a room created that was never asked for", created.SerializeAsString()},
    };
    for (const Case& c : cases) {
        say(c.frame);
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty log.
        EXPECT_TRUE(notes.log.empty()) << c.what << ": " << notes.log.front();
        EXPECT_TRUE(events.empty()) << c.what;
        EXPECT_EQ(client->roomName(), "r") << c.what;
        EXPECT_EQ(client->playerCount(), 2u) << c.what;
        // Clearing here keeps one failing case from making the next ones fail as well.
        notes.log.clear();
        events.clear();
    }
    // The counter-check: an event from the real other member still arrives, so the silence above
    // came from filtering and not from a client that had stopped reading.
    say(eventFrame(2, 7));
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{2, 7}}));
}

TEST_F(RealtimeSessionClientTest, ADropWithAKeptPlaceReconnectsAsksForThePlaceAndSendsWhatWasRaised) {
    inRoom(5000);
    transport->state_ = ClientTransport::State::Closed;  // the signal is gone
    client->service();
    EXPECT_EQ(notes.log, (std::vector<std::string>{"reconnecting"}));
    // The client still counts as in the room while it tries to return, so game code can go on
    // raising events.
    EXPECT_TRUE(client->inRoom());
    EXPECT_TRUE(client->reconnecting());
    // Accepted with the connection down: both events are held back until the place is confirmed.
    ASSERT_TRUE(client->raiseEvent(5, std::int32_t{41}));
    ASSERT_TRUE(client->raiseEvent(5, std::int32_t{42}));
    // The next try opens a connection, authenticates and asks for room "r" again.
    now += std::chrono::milliseconds(1);
    client->service();
    EXPECT_EQ(transport->opens, 2);
    client->service();
    authenticate();
    ASSERT_EQ(lastSent().body_case(), wire::RoomEnvelope::kJoinRoom);
    EXPECT_EQ(lastSent().join_room().room_name(), "r");
    // Counted just before the rejoin answer, so whatever lies beyond this index was sent because
    // of it.
    const std::size_t before = transport->sent.size();
    say(joinedFrame("r", true, 5000));
    EXPECT_EQ(notes.log, (std::vector<std::string>{"reconnecting", "reconnected"}));
    EXPECT_FALSE(client->reconnecting());
    // Exactly the two held events follow, oldest first: index before holds 41, which leaves 42 for
    // the one after it.
    ASSERT_EQ(transport->sent.size(), before + 2);
    wire::RoomEnvelope first;
    first.ParseFromString(transport->sent[before]);
    EXPECT_EQ(first.raise_event().payload().int_value(), 41);
}

TEST_F(RealtimeSessionClientTest, WithoutAKeptPlaceOrPastTheWindowTheDropIsReported) {
    // With a window of 0 there is no place to return to, so the drop is reported in the same
    // service step and no reconnecting note comes first.
    inRoom(0);
    transport->state_ = ClientTransport::State::Closed;
    client->service();
    EXPECT_EQ(notes.log, (std::vector<std::string>{"disconnected"}));
    EXPECT_FALSE(client->inRoom());

    notes.log.clear();
    // Uses the same client again, which also shows that it can connect and join after a reported
    // disconnect.
    inRoom(2000);
    transport->state_ = ClientTransport::State::Closed;
    client->service();
    // Every try fails to get through until the window ends.
    for (int i = 0; i < 3; ++i) {
        // Three steps of 1000 ms bring the clock to 3000 ms after the drop, past the 2000 ms
        // window. In each step the first service() may open a new connection, which is then closed
        // before it can authenticate, and the second service() sees the loss.
        now += std::chrono::milliseconds(1000);
        client->service();
        transport->state_ = ClientTransport::State::Closed;
        client->service();
    }
    // The failed tries add no notes of their own: one reconnecting and one disconnected cover the
    // whole attempt.
    EXPECT_EQ(notes.log, (std::vector<std::string>{"reconnecting", "disconnected"}));
    EXPECT_FALSE(client->inRoom());
    EXPECT_FALSE(client->reconnecting());
}

}  // namespace
}  // namespace brimvale::platform
