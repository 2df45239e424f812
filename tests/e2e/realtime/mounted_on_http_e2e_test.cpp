// The room and chat services mounted on the backend's HTTP listener, as brimvale-server wires them:
// WebSocket upgrades on "/realtime" and "/chat" of the one port reach the services, and other requests
// on those paths are refused by them with 400 naming the problem.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <boost/asio/write.hpp>

#include "e2e/realtime/realtime_fixture.h"
#include "server/http/http_server.h"
#include "server/http/metrics.h"

namespace brimvale::testing {
namespace {

// Mounts both realtime services on one HTTP server and talks to them through its port. The first
// test sends raw requests with exchange() and compares the status line and body of each refusal;
// the second connects two room clients and two chat clients and drives them in one loop until an
// event and a private message have arrived. In both tests the services use the server's
// io_context, the upgrade handlers are added before the server starts, and the services are
// stopped before it.
struct ChatConnected : platform::ChatListener {
    bool connected = false;
    std::vector<std::string> messages;
    void onConnected() override { connected = true; }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string&) override {
        messages.push_back(sender + ">" + message);
    }
};

// One request on a fresh connection; everything the server sends until it ends the stream (5 s at most).
std::string exchange(unsigned short port, const std::string& request) {
    // Never run: the calls below are blocking ones, so the context only serves to construct the
    // socket.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    timeval timeout{5, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    boost::asio::write(socket, boost::asio::buffer(request));
    std::string answer;
    char chunk[4096];
    for (;;) {
        boost::system::error_code ec;
        // With an error code the end of the stream ends the loop instead of throwing. Since
        // nothing here parses a length, the answer is complete only when the server closes, which
        // is why the plain HTTP case asks for "Connection: close".
        const auto n = socket.read_some(boost::asio::buffer(chunk), ec);
        answer.append(chunk, n);
        if (ec) break;
    }
    return answer;
}

TEST(MountedOnHttp, RequestsOnTheWebSocketPathsThatAreNoUpgradeGet400NamingTheProblem) {
    auto tokens = std::make_shared<server::RealtimeToken>("another test secret, thirty-two bytes or more");
    server::http::Metrics metrics;
    server::http::HttpServerOptions options;
    // The fallback handler answers 404 to whatever it gets, so a 400 in the cases below cannot
    // have come from it.
    server::http::HttpServer http(
        options,
        [](server::http::Request, const std::string&, server::http::Respond respond) {
            respond(server::http::makeResponse(404, "{}"));
        },
        metrics);
    server::RoomServiceConfig roomConfig;
    roomConfig.appId = kAppId;
    roomConfig.verifyToken = server::verifierFor(tokens);
    // No listen() call follows: the service gets its connections from the upgrade handler. It uses
    // the server's io_context, so it is declared after the server and destroyed before it.
    server::RoomService rooms(http.ioContext(), roomConfig);
    server::ChatServiceConfig chatConfig;
    chatConfig.appId = kChatAppId;
    chatConfig.tokenAppId = kAppId;
    chatConfig.verifyToken = server::verifierFor(tokens);
    server::ChatService chat(http.ioContext(), chatConfig);
    // The handler holds the service by reference, so the service must live as long as the server
    // may call it. The server has already read the request, so it is passed on together with the
    // socket.
    http.addUpgradeHandler("/realtime",
                           [&](server::http::UpgradedStream socket, server::http::Request request) {
                               rooms.accept(std::move(socket), std::move(request));
                           });
    http.addUpgradeHandler("/chat", [&](server::http::UpgradedStream socket, server::http::Request request) {
        chat.accept(std::move(socket), std::move(request));
    });
    std::string error;
    ASSERT_TRUE(http.start(error)) << error;

    // Shared by the cases that should fail for one reason alone, such as a POST that is a proper
    // upgrade in all but its method.
    const std::string upgradeHeaders =
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    // The cases also fix the order of the checks: method, then Upgrade, then Connection. "POST to
    // /chat" lacks all the upgrade headers but must hear about GET, and "GET /realtime without
    // Upgrade" lacks Connection too but must hear about Upgrade.
    const struct {
        const char* name;
        std::string request;
        const char* answer;   // start of the status line
        const char* problem;  // text the body names, empty for none
    } cases[] = {
        {"POST to /chat", "POST /chat HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}",
         "HTTP/1.1 400", "the upgrade request must use GET"},
        {"POST with upgrade headers to /realtime",
         "POST /realtime HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" +
             upgradeHeaders + "Content-Length: 0\r\n\r\n",
         "HTTP/1.1 400", "the upgrade request must use GET"},
        {"GET /realtime without Upgrade", "GET /realtime HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 400",
         "the upgrade request has no \"Upgrade: websocket\""},
        {"GET /chat?x=1 upgrading to another protocol",
         "GET /chat?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n" +
             upgradeHeaders + "\r\n",
         "HTTP/1.1 400", "the upgrade request has no \"Upgrade: websocket\""},
        {"GET /chat without Connection: Upgrade",
         "GET /chat HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n" + upgradeHeaders + "\r\n",
         "HTTP/1.1 400", "the upgrade request has no \"Connection: Upgrade\""},
        {"another path stays plain HTTP",
         "GET /other HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 404", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = exchange(http.port(), c.request);
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer;
        // Without a blank line find() gives npos, and npos + 4 wraps round to 3; the min then
        // keeps substr from throwing on an answer shorter than that, for example an empty one.
        const auto body = answer.substr(std::min(answer.size(), answer.find("\r\n\r\n") + 4));
        if (*c.problem) {
            // Compared whole, so the body must be the problem text and nothing else.
            EXPECT_EQ(body, c.problem) << answer;
        }
    }

    rooms.stop();
    chat.stop();
    http.stop(std::chrono::milliseconds(1000));
}

TEST(MountedOnHttp, RoomAndChatServicesAnswerOnTheHttpPort) {
    auto tokens = std::make_shared<server::RealtimeToken>("another test secret, thirty-two bytes or more");
    server::http::Metrics metrics;
    server::http::HttpServerOptions options;
    options.threads = 2;
    server::http::HttpServer http(
        options,
        [](server::http::Request, const std::string&, server::http::Respond respond) {
            respond(server::http::makeResponse(404, "{}"));
        },
        metrics);

    server::RoomServiceConfig roomConfig;
    roomConfig.appId = kAppId;
    roomConfig.verifyToken = server::verifierFor(tokens);
    server::RoomService rooms(http.ioContext(), roomConfig);
    server::ChatServiceConfig chatConfig;
    chatConfig.appId = kChatAppId;
    // The chat clients name kChatAppId when they connect, but their tokens are issued for kAppId,
    // as chatSettings does below, so the service needs both ids.
    chatConfig.tokenAppId = kAppId;
    chatConfig.verifyToken = server::verifierFor(tokens);
    server::ChatService chat(http.ioContext(), chatConfig);
    http.addUpgradeHandler("/realtime",
                           [&](server::http::UpgradedStream socket, server::http::Request request) {
                               rooms.accept(std::move(socket), std::move(request));
                           });
    http.addUpgradeHandler("/chat", [&](server::http::UpgradedStream socket, server::http::Request request) {
        chat.accept(std::move(socket), std::move(request));
    });
    std::string error;
    ASSERT_TRUE(http.start(error)) << error;

    platform::WsRealtimeClient a;
    platform::WsRealtimeClient b;
    RecordingListener la;
    RecordingListener lb;
    a.addListener(&la);
    b.addListener(&lb);
    auto settings = [&](const std::string& id) {
        platform::RealtimeSettings s;
        // Room and chat clients get the same port; the path comes from the client itself and has
        // to match the one mounted above.
        s.port = http.port();
        s.appId = kAppId;
        s.authValues.userId = id;
        s.authValues.addAuthParameter("username", id);
        s.authValues.addAuthParameter("Token", tokens->issue(id, kAppId, std::chrono::minutes(5)));
        return s;
    };
    // Set before connecting, because the loop below waits for "entered:B2", which is made from the
    // nickname.
    a.setPlayerName("A1");
    b.setPlayerName("B2");
    ASSERT_TRUE(a.connect(settings("A1")));
    ASSERT_TRUE(b.connect(settings("B2")));

    ChatConnected ca;
    ChatConnected cb;
    platform::WsChatClient chatA(&ca);
    platform::WsChatClient chatB(&cb);
    auto chatSettings = [&](const std::string& id) {
        platform::ChatSettings s;
        s.port = http.port();
        s.appId = kChatAppId;
        s.authValues.userId = id;
        s.authValues.addAuthParameter("username", id);
        s.authValues.addAuthParameter("Token", tokens->issue(id, kAppId, std::chrono::minutes(5)));
        return s;
    };
    // A true result does not yet mean connected: the loop waits for onConnected on both sides
    // before it sends.
    ASSERT_TRUE(chatA.connect(chatSettings("A1")));
    ASSERT_TRUE(chatB.connect(chatSettings("B2")));

    std::vector<std::string> received;
    // std::get throws if the payload holds another type, so this handler suits only events that
    // carry a string.
    b.addEventHandler([&](std::uint8_t, const protocol::PayloadValue& p, std::int32_t) {
        received.push_back(std::get<std::string>(p));
    });
    // The loop passes here every few milliseconds, so each flag keeps its step from being
    // repeated.
    bool sentRoom = false;
    bool sentJoin = false;
    bool sentChat = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Runs until both deliveries are in or ten seconds are over; the assertions after the loop
    // then show which of the two is missing.
    while (std::chrono::steady_clock::now() < end && (received.empty() || cb.messages.empty())) {
        for (auto* c : {&a, &b}) c->service();
        chatA.service();
        chatB.service();
        if (!sentRoom && a.isConnectedAndReady() && b.isConnectedAndReady()) {
            a.joinOrCreateRoom("B2A1", platform::RoomOptions{});
            sentRoom = true;
        }
        // B joins by name and does not create, so the room has to exist first; A's "joined" shows
        // that it does.
        if (sentRoom && !sentJoin && la.saw("joined")) {
            b.joinRoom("B2A1");
            sentJoin = true;
        }
        // Raised again on each pass until B has one, so B may get several copies; that is why only
        // the first is checked.
        if (la.saw("entered:B2") && received.empty()) a.raiseEvent(193, std::string("Nice shot!"));
        if (!sentChat && ca.connected && cb.connected) {
            chatA.sendPrivateMessage("B2", "INVITE_SEND;B2A1;Ann;500;2");
            sentChat = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Must stop the test when empty, since front() on an empty vector is undefined.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front(), "Nice shot!");
    ASSERT_FALSE(cb.messages.empty());
    EXPECT_EQ(cb.messages.front(), "A1>INVITE_SEND;B2A1;Ann;500;2");

    rooms.stop();
    chat.stop();
    http.stop(std::chrono::milliseconds(1000));
}

}  // namespace
}  // namespace brimvale::testing
