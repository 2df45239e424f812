// A headless client built the way brimvale-bot builds one (GameClient: headless engine, network
// services for a server URL, a profile folder) logs in on a real brimvale-server and reaches the room
// service's lobby, every answer arriving through the engine's frames.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "e2e/backend/server_process.h"
#include "engine/backend/headless/headless_backend.h"
#include "wiring/game_client.h"

namespace brimvale::testing {
namespace {

// The realtime application id brimvale-server serves when nothing is configured.
constexpr const char* kRealtimeAppId = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953";

struct Lobby : platform::RealtimeListener {
    bool joined = false;
    void onJoinedLobby() override { joined = true; }
};

// Runs frames, a little apart so the server can answer, until `done` or ten seconds.
bool framesUntil(wiring::GameClient& client, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
        client.engine().headlessBackend()->run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(BotClient, LogsInAndReachesTheLobbyThroughTheWiring) {
    const auto dir = freshTempDir("brimvale_wiring_e2e_");
    ServerProcess server;
    ASSERT_TRUE(server.start(dir / "data", {}));

    wiring::GameClientOptions options;
    options.services = wiring::ServiceKind::Network;
    options.serverUrl = "http://127.0.0.1:" + std::to_string(server.port());
    options.profileDir = dir / "bot";
    std::string error;
    auto client = wiring::GameClient::make(options, error);
    ASSERT_TRUE(client) << error;
    wiring::Services& services = client->services();

    std::optional<platform::LoginResult> login;
    services.backend()->loginWithCustomId(
        {"B71E4", "bot-1", true}, [&](const platform::LoginResult& r) { login = r; }, nullptr);
    ASSERT_TRUE(framesUntil(*client, [&] { return login.has_value(); }));

    std::optional<platform::RealtimeTokenResult> token;
    services.backend()->getRealtimeToken(
        {kRealtimeAppId}, [&](const platform::RealtimeTokenResult& t) { token = t; }, nullptr);
    ASSERT_TRUE(framesUntil(*client, [&] { return token.has_value(); }));

    Lobby lobby;
    platform::RealtimeClient& rooms = *services.realtime();
    rooms.addListener(&lobby);
    platform::RealtimeSettings settings = services.realtimeSettings(login->playerId);
    settings.appId = kRealtimeAppId;
    settings.authValues.addAuthParameter("username", login->playerId);
    settings.authValues.addAuthParameter("Token", token->token);
    ASSERT_TRUE(rooms.connect(settings));
    ASSERT_TRUE(framesUntil(*client, [&] { return rooms.isConnectedAndReady(); }));
    ASSERT_TRUE(rooms.joinLobby());
    EXPECT_TRUE(framesUntil(*client, [&] { return lobby.joined; }));
    rooms.removeListener(&lobby);
    rooms.disconnect();

    client.reset();
    server.stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brimvale::testing
