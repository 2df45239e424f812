// brimvale-server on TLS through the game's own clients: the backend, a room's match events and a chat
// message over https:// and wss://, clients that refuse a server they cannot verify (and say why), the
// development certificate made once and reused, and plain HTTP when TLS is off.
#include <gtest/gtest.h>

#include "e2e/tls/tls_fixture.h"
#include "platform/net/ws_chat_client.h"
#include "platform/net/ws_client_transport.h"
#include "platform/net/ws_realtime_client.h"

namespace brimvale::testing {
namespace {

// Gives each test a fresh directory and a server that is not yet running; the test starts it with
// the environment it needs. The data directory and its log sit side by side in dir_.
class TlsTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = freshTempDir("brimvale-tls-"); }
    // Runs even after a fatal assertion in the test body. The server stops first, so it is not
    // still writing into the directory being removed. Some tests never start it or have already
    // stopped it, so stop() is also called with nothing running.
    void TearDown() override {
        server_.stop();
        std::filesystem::remove_all(dir_);
    }
    bool startServer(const std::map<std::string, std::string>& env) {
        return server_.start(dir_ / "data", env);
    }
    std::string serverLog() { return readText(dir_ / "data.log"); }

    std::filesystem::path dir_;
    ServerProcess server_;
};

// One player's credentials together with a record of what its room and chat clients received. The
// clients are given its address, so it must outlive them; the test declares players before
// clients, which makes them destroyed last.
struct Player : platform::RealtimeListener, platform::ChatListener {
    std::string id;
    std::string token;
    // A payload that is not a 32-bit integer is recorded as -1.
    std::vector<std::pair<int, std::int32_t>> events;  // code, payload
    std::vector<std::string> messages;                 // "sender: text"
    bool chatConnected = false;
    void onConnected() override { chatConnected = true; }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string&) override {
        messages.push_back(sender + ": " + message);
    }
};

// Needs a player already filled by logIn, as the id and token are copied here. The host is left at
// its default.
platform::RealtimeSettings roomSettings(const Player& p, std::uint16_t port) {
    platform::RealtimeSettings s;
    s.port = port;
    s.appId = kRealtimeAppId;
    s.authValues.userId = p.id;
    s.authValues.addAuthParameter("username", p.id);
    s.authValues.addAuthParameter("Token", p.token);
    return s;
}

// Differs from the room settings in the app id only: chat presents the same token, although logIn
// requested it for the realtime app.
platform::ChatSettings chatSettings(const Player& p, std::uint16_t port) {
    platform::ChatSettings s;
    s.port = port;
    s.appId = kChatAppId;
    s.authValues.userId = p.id;
    s.authValues.addAuthParameter("username", p.id);
    s.authValues.addAuthParameter("Token", p.token);
    return s;
}

// Logs the player in and takes a realtime token, both through the TLS backend client.
void logIn(platform::BackendHttpClient& backend, const std::string& customId, Player& player) {
    // The fatal checks in this helper return from the helper alone. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that the test stops as well.
    auto login = guestLogin(backend, customId);
    ASSERT_TRUE(login.result) << login.error.code << ": " << login.error.message;
    player.id = login.result->playerId;
    // Set by both callbacks, so an error ends the wait at once instead of running into the time
    // limit.
    bool ended = false;
    platform::GetRealtimeTokenRequest request{kRealtimeAppId};
    backend.getRealtimeToken(
        request,
        [&](const platform::RealtimeTokenResult& r) {
            player.token = r.token;
            ended = true;
        },
        [&](const platform::BackendError& e) {
            ADD_FAILURE() << e.code << ": " << e.message;
            ended = true;
        });
    ASSERT_TRUE(pollUntil([&] { return ended; }, [&] { backend.poll(); }));
    // After an error callback the wait above still succeeds; the empty token is what makes the
    // failure fatal.
    ASSERT_FALSE(player.token.empty());
}

TEST_F(TlsTest, BackendRoomEventsAndChatRunOverTlsThroughTheGamesClients) {
    // The certificate covers both the address and localhost, because the settings built for rooms
    // and chat do not name a host.
    const TestPki pki = makeTestPki(dir_, "brimvale-test", {"127.0.0.1", "localhost"});
    ASSERT_TRUE(startServer(tlsEnv(pki)));
    const platform::ClientTlsOptions tls{true, pki.caFile.string()};

    auto backend = backendClient("127.0.0.1", server_.port(), pki.caFile.string());
    Player a;
    Player b;
    ASSERT_NO_FATAL_FAILURE(logIn(backend, "tls-player-a", a));
    ASSERT_NO_FATAL_FAILURE(logIn(backend, "tls-player-b", b));

    platform::WsRealtimeClient roomA(tls);
    platform::WsRealtimeClient roomB(tls);
    roomA.addListener(&a);
    roomB.addListener(&b);
    roomA.setPlayerName(a.id);
    roomB.setPlayerName(b.id);
    // B answers every shot event with its own; A sees the answer: a full round trip over wss://.
    roomB.addEventHandler([&](std::uint8_t code, const platform::PayloadValue& payload, std::int32_t) {
        // get_if gives null when the payload holds another type, hence the fallback values below.
        const auto* value = std::get_if<std::int32_t>(&payload);
        b.events.emplace_back(code, value ? *value : -1);
        // Only code 7 is answered. The reply carries code 8 and the value plus one, so 41 comes
        // back as 42 and the exchange ends there.
        if (code == 7) roomB.raiseEvent(8, std::int32_t{(value ? *value : 0) + 1});
    });
    roomA.addEventHandler([&](std::uint8_t code, const platform::PayloadValue& payload, std::int32_t) {
        const auto* value = std::get_if<std::int32_t>(&payload);
        a.events.emplace_back(code, value ? *value : -1);
    });
    ASSERT_TRUE(roomA.connect(roomSettings(a, server_.port())));
    ASSERT_TRUE(roomB.connect(roomSettings(b, server_.port())));
    // Both clients are driven from this one thread. While the test waits for A, B must be serviced
    // as well, or its answer would never be sent.
    auto serviceRooms = [&] {
        roomA.service();
        roomB.service();
    };
    ASSERT_TRUE(
        pollUntil([&] { return roomA.isConnectedAndReady() && roomB.isConnectedAndReady(); }, serviceRooms));
    // A must be in the room before B calls joinRoom, which is given only a name to find.
    ASSERT_TRUE(roomA.joinOrCreateRoom("tls-table", platform::RoomOptions{}));
    ASSERT_TRUE(pollUntil([&] { return roomA.inRoom(); }, serviceRooms));
    ASSERT_TRUE(roomB.joinRoom("tls-table"));
    // Waits for A's own count to reach 2, so that A knows of B before it raises the event.
    ASSERT_TRUE(pollUntil([&] { return roomB.inRoom() && roomA.playerCount() == 2; }, serviceRooms));
    ASSERT_TRUE(roomA.raiseEvent(7, std::int32_t{41}));
    ASSERT_TRUE(pollUntil([&] { return !a.events.empty(); }, serviceRooms));
    // Comparing whole lists also shows that nobody receives their own event: B holds only the 7
    // and A only the 8.
    EXPECT_EQ(b.events, (std::vector<std::pair<int, std::int32_t>>{{7, 41}}));
    EXPECT_EQ(a.events, (std::vector<std::pair<int, std::int32_t>>{{8, 42}}));

    platform::WsChatClient chatA(&a, tls);
    platform::WsChatClient chatB(&b, tls);
    ASSERT_TRUE(chatA.connect(chatSettings(a, server_.port())));
    ASSERT_TRUE(chatB.connect(chatSettings(b, server_.port())));
    auto serviceChat = [&] {
        chatA.service();
        chatB.service();
    };
    ASSERT_TRUE(pollUntil([&] { return a.chatConnected && b.chatConnected; }, serviceChat));
    // Private messages are addressed by player id, and the sender arrives as an id too, which the
    // check below relies on.
    ASSERT_TRUE(chatA.sendPrivateMessage(b.id, "good shot, over TLS"));
    ASSERT_TRUE(pollUntil([&] { return !b.messages.empty(); }, serviceChat));
    EXPECT_EQ(b.messages.front(), a.id + ": good shot, over TLS");

    roomA.disconnect();
    roomB.disconnect();
    chatA.disconnect();
    chatB.disconnect();
}

// What a client is shown: the server's certificate from the wrong CA, or for another name, is refused
// by the backend client and the WebSocket transport alike, each with the check's own reason.
TEST_F(TlsTest, ClientsRefuseAServerTheyCannotVerifyAndSayWhy) {
    struct Case {
        const char* what;
        std::vector<std::string> certificateHosts;
        // Selects the CA file given to the client; the server's certificate is always signed by
        // the "served" one.
        bool trustOtherCa;
        const char* dialledHost;
        const char* reason;
    };
    // Each case breaks a single check. The first has the right names but an unknown issuer; the
    // other two have a trusted issuer but the wrong name. An address and a host name are matched
    // separately, so their reasons differ. The texts are OpenSSL's verification messages.
    const Case cases[] = {
        {"a CA the client does not trust",
         {"127.0.0.1", "localhost"},
         true,
         "127.0.0.1",
         "unable to get local issuer certificate"},
        {"a certificate for another address", {"192.0.2.7"}, false, "127.0.0.1", "IP address mismatch"},
        {"a certificate for another host name", {"game.example"}, false, "localhost", "hostname mismatch"},
    };
    // Made once and never used by the server; it exists only to be trusted in place of the real
    // issuer.
    const TestPki other = makeTestPki(dir_, "other", {"127.0.0.1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestPki pki = makeTestPki(dir_, "served", c.certificateHosts);
        ASSERT_TRUE(startServer(tlsEnv(pki)));
        const std::string caFile = (c.trustOtherCa ? other : pki).caFile.string();

        auto backend = backendClient(c.dialledHost, server_.port(), caFile);
        auto login = guestLogin(backend, "refused");
        EXPECT_FALSE(login.result);
        EXPECT_EQ(login.error.code, "ConnectionFailed");
        EXPECT_NE(login.error.message.find("certificate was refused"), std::string::npos)
            << login.error.message;
        EXPECT_NE(login.error.message.find(c.reason), std::string::npos) << login.error.message;

        platform::WsClientTransport transport({true, caFile});
        transport.open(c.dialledHost, server_.port(), "/realtime");
        // Refusal is not reported by open(): the handshake proceeds as poll() is called, and the
        // reason can be read once the state is Closed.
        EXPECT_TRUE(pollUntil([&] { return transport.state() == platform::ClientTransport::State::Closed; },
                              [&] { transport.poll(); }));
        EXPECT_NE(transport.closeReason().find(c.reason), std::string::npos) << transport.closeReason();

        // The game's room client ends the attempt as a failed connect.
        struct Cause : platform::RealtimeListener {
            // Stays empty until a disconnect is reported, which is what the wait below looks for.
            std::optional<platform::DisconnectCause> cause;
            void onDisconnected(platform::DisconnectCause c) override { cause = c; }
        } listener;
        platform::WsRealtimeClient rooms(platform::ClientTlsOptions{true, caFile});
        rooms.addListener(&listener);
        platform::RealtimeSettings settings;
        settings.host = c.dialledHost;
        settings.port = server_.port();
        settings.appId = kRealtimeAppId;
        // connect() returning true means only that the attempt has begun. The refusal comes later,
        // through onDisconnected while service() runs.
        ASSERT_TRUE(rooms.connect(settings));
        EXPECT_TRUE(pollUntil([&] { return listener.cause.has_value(); }, [&] { rooms.service(); }));
        // An empty optional compares unequal to any cause, so a wait that timed out fails here
        // without reading a missing value.
        EXPECT_EQ(listener.cause, platform::DisconnectCause::ExceptionOnConnect);
        // The next case starts the server again with a new certificate, so this one has to end
        // first. If an assertion leaves the loop early, TearDown stops it.
        server_.stop();
    }
}

TEST_F(TlsTest, WithoutACertificateADevelopmentOneIsMadeOnceAndReused) {
    // TLS is switched on without naming a certificate, which is the condition for the server to
    // make its own.
    ASSERT_TRUE(startServer({{"BRIMVALE_TLS_ENABLED", "true"}}));
    const auto certificate = dir_ / "data" / "tls" / "dev-cert.pem";
    const auto key = dir_ / "data" / "tls" / "dev-key.pem";
    ASSERT_TRUE(std::filesystem::exists(certificate));
    ASSERT_TRUE(std::filesystem::exists(key));
    struct stat keyStat {};
    ASSERT_EQ(::stat(key.c_str(), &keyStat), 0);
    // st_mode also holds the file type; the mask leaves the permission bits, which must be exactly
    // read and write for the owner.
    EXPECT_EQ(keyStat.st_mode & 0777, 0600u) << "the key is the owner's alone";
    const std::string firstCertificate = readText(certificate);
    const std::string fingerprint = server::tls::sha256Fingerprint(firstCertificate);
    // Needed before the search below, because find() on an empty string succeeds at position 0 and
    // would prove nothing.
    ASSERT_FALSE(fingerprint.empty());
    EXPECT_NE(serverLog().find(fingerprint), std::string::npos) << "the log names the fingerprint";
    EXPECT_NE(serverLog().find(certificate.string()), std::string::npos) << "and where the certificate is";

    // The development certificate is its own trust anchor: a client given it as CA file verifies the
    // server, for 127.0.0.1 and for localhost.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        auto backend = backendClient(host, server_.port(), certificate.string());
        auto login = guestLogin(backend, std::string("dev-") + host);
        EXPECT_TRUE(login.result) << host << ": " << login.error.message;
    }

    // The directory is kept between the two runs, so the second one finds the files of the first.
    // The exact text is compared, as a regenerated certificate would differ.
    server_.stop();
    ASSERT_TRUE(server_.restart());
    EXPECT_EQ(readText(certificate), firstCertificate) << "the second run reuses the first run's certificate";
    // The client is built anew with the port asked for again, and trusts the same file as before
    // the restart.
    auto backend = backendClient("127.0.0.1", server_.port(), certificate.string());
    auto login = guestLogin(backend, "dev-after-restart");
    EXPECT_TRUE(login.result) << login.error.message;
}

TEST_F(TlsTest, PlainHttpStillServesWhenTlsIsOff) {
    ASSERT_TRUE(startServer({}));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "tls")) << "no certificate is made without TLS";
    // The last argument turns TLS off in the client, so no CA file is given.
    auto plain = backendClient("127.0.0.1", server_.port(), "", false);
    auto login = guestLogin(plain, "plain-player");
    EXPECT_TRUE(login.result) << login.error.message;

    // A client that insists on TLS does not fall back to plain text.
    const TestPki pki = makeTestPki(dir_, "unused", {"127.0.0.1"});
    auto secure = backendClient("127.0.0.1", server_.port(), pki.caFile.string());
    // The same guest id has just logged in over plain HTTP, so the refusal here comes from the
    // connection and not from the account.
    auto refused = guestLogin(secure, "plain-player");
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.error.code, "ConnectionFailed");
}

TEST_F(TlsTest, AMissingCaFileIsReportedByEveryCall) {
    // No server runs in this test and the CA file is never created. ConnectionFailed alone would
    // also fit an unreachable port, so the message must name the file to show that the CA was the
    // cause.
    auto backend = backendClient("127.0.0.1", 1, (dir_ / "missing-ca.pem").string());
    auto login = guestLogin(backend, "nobody");
    EXPECT_FALSE(login.result);
    EXPECT_EQ(login.error.code, "ConnectionFailed");
    EXPECT_NE(login.error.message.find("missing-ca.pem"), std::string::npos) << login.error.message;
}

}  // namespace
}  // namespace brimvale::testing
