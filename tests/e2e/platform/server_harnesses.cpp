// The contract suites against a real brimvale-server: one server per test process, started on first
// use on an ephemeral loopback port with a temporary SQLite database, and removed when the tests end.
// Players are guests of the backend; their realtime tokens come from it as the game's do.
#include <sodium.h>

#include <map>

#include "e2e/backend/backend_fixture.h"
#include "platform/contract/backend_contract.h"
#include "platform/contract/chat_contract.h"
#include "platform/contract/rooms_contract.h"
#include "platform/net/backend_http_client.h"
#include "platform/net/ws_chat_client.h"
#include "platform/net/ws_realtime_client.h"
#include "server/backend/purchase_receipt.h"
#include "server/tokens/crypto.h"

namespace brimvale::testing {
namespace {

namespace plat = brimvale::platform;

// The application ids brimvale-server serves when nothing is configured (the game's config names them).
constexpr const char* kRealtimeAppId = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953";
constexpr const char* kChatAppId = "a94e21c6-0b7d-4f38-8e55-12d6c3f7b08e";

// The store's signing keys, made by this process; the server is given only the public key.
struct StoreKeys {
    std::string publicKey, secretKey;
    StoreKeys() {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        if (sodium_init() < 0 || crypto_sign_keypair(pk, sk) != 0) std::abort();
        publicKey.assign(reinterpret_cast<char*>(pk), sizeof pk);
        secretKey.assign(reinterpret_cast<char*>(sk), sizeof sk);
    }
};
const StoreKeys& storeKeys() {
    static const StoreKeys keys;
    return keys;
}

std::unique_ptr<ServerUnderTest>& sharedServer() {
    static std::unique_ptr<ServerUnderTest> server;
    return server;
}

class StopSharedServer : public ::testing::Environment {
public:
    void TearDown() override { stopServer(sharedServer()); }
};
[[maybe_unused]] auto* const kStopSharedServer = ::testing::AddGlobalTestEnvironment(new StopSharedServer);

// The running server's port; the test fails when it did not start.
std::uint16_t serverPort() {
    auto& s = sharedServer();
    if (!s) {
        // A dropped player leaves at once, as the fake's do; the kept place of a dropped player has its
        // own tests (tests/e2e/realtime/room_rejoin_e2e_test.cpp).
        s = startServer("sqlite", {{"BRIMVALE_PURCHASES_RECEIPT_PUBLIC_KEY",
                                    server::crypto::base64UrlEncode(storeKeys().publicKey)},
                                   {"BRIMVALE_REALTIME_PHOTON_DISCONNECT_TIMEOUT_MS", "0"}});
    }
    EXPECT_TRUE(s->skipReason.empty()) << s->skipReason;
    return s->server.port();
}

// Guests of the backend by the players' names, each with a fresh realtime token when asked.
class Guests {
public:
    explicit Guests(std::uint16_t port) : http_(port) {}

    std::string id(const std::string& player) { return login(player).first; }

    plat::AuthenticationValues authValuesFor(const std::string& player) {
        const auto& [playerId, ticket] = login(player);
        auto answer = http_.call("GetRealtimeToken", {{"applicationId", kRealtimeAppId}}, ticket);
        EXPECT_EQ(answer.status, 200u) << answer.body;
        plat::AuthenticationValues values;
        values.userId = playerId;
        values.addAuthParameter("username", playerId);
        values.addAuthParameter("Token", answer.json()["data"].value("token", std::string()));
        return values;
    }

private:
    const std::pair<std::string, std::string>& login(const std::string& player) {
        auto it = guests_.find(player);
        if (it != guests_.end()) return it->second;
        auto answer =
            http_.call("LoginWithCustomID", {{"customId", freshName(player + "-")}, {"createAccount", true}});
        EXPECT_EQ(answer.status, 200u) << answer.body;
        const auto data = answer.json()["data"];
        return guests_[player] = {data.value("playerId", std::string()),
                                  data.value("sessionTicket", std::string())};
    }

    HttpClient http_;
    std::map<std::string, std::pair<std::string, std::string>> guests_;
};

class ServerRooms final : public RoomsHarness {
public:
    bool realTime() const override { return true; }
    std::unique_ptr<plat::RealtimeClient> makeClient() override {
        return std::make_unique<plat::WsRealtimeClient>();
    }
    plat::RealtimeSettings settingsFor(const std::string& player) override {
        plat::RealtimeSettings s;
        s.port = port_;
        s.appId = kRealtimeAppId;
        s.authValues = guests_.authValuesFor(player);
        return s;
    }

private:
    std::uint16_t port_ = serverPort();
    Guests guests_{port_};
};

class ServerChat final : public ChatHarness {
public:
    bool realTime() const override { return true; }
    std::unique_ptr<plat::ChatClient> makeClient(plat::ChatListener* listener) override {
        return std::make_unique<plat::WsChatClient>(listener);
    }
    plat::ChatSettings settingsFor(const std::string& player) override {
        plat::ChatSettings s;
        s.port = port_;
        s.appId = kChatAppId;
        s.authValues = guests_.authValuesFor(player);
        return s;
    }
    std::string userId(const std::string& player) override { return guests_.id(player); }

private:
    std::uint16_t port_ = serverPort();
    Guests guests_{port_};
};

class ServerBackend final : public BackendHarness {
public:
    bool realTime() const override { return true; }
    std::unique_ptr<plat::BackendService> makeClient() override {
        return std::make_unique<plat::BackendHttpClient>(
            plat::BackendHttpClientOptions{"127.0.0.1", port_, std::chrono::milliseconds(5000), {}});
    }
    // The server's social network double accepts "good-<user>".
    std::string socialToken(const std::string& socialUser) override { return "good-" + socialUser; }
    std::string purchaseReceipt(const std::string& receiptId, const std::string& productId,
                                const std::string& playerId) override {
        return server::signPurchaseReceipt({receiptId, productId, playerId, 1767000000},
                                           storeKeys().secretKey);
    }

private:
    std::uint16_t port_ = serverPort();
};

INSTANTIATE_TEST_SUITE_P(Server, RoomsContract,
                         ::testing::Values(RoomsTarget{"server",
                                                       [] { return std::make_unique<ServerRooms>(); }}));
INSTANTIATE_TEST_SUITE_P(Server, ChatContract,
                         ::testing::Values(ChatTarget{"server",
                                                      [] { return std::make_unique<ServerChat>(); }}));
INSTANTIATE_TEST_SUITE_P(Server, BackendContract,
                         ::testing::Values(BackendTarget{"server",
                                                         [] { return std::make_unique<ServerBackend>(); }}));

}  // namespace
}  // namespace brimvale::testing
