// GameClient: the engine, services and preferences a program builds in one call, and what it hands to
// the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "game/core/game_manager.h"
#include "game/match/match_room.h"
#include "wiring/game_client.h"

namespace brimvale::wiring {
namespace {

// Builds whole GameClients in a temporary folder and checks what they expose through their
// services, engine and prefs, and what they leave in the shared GameManager instance. Tests get a
// client from make, or call GameClient::make themselves when they expect a refusal. Time passes
// only when a test runs frames on the headless backend, so callbacks are checked after run.
// GameManager outlives each client, so a client has to clear its pointers there when it is
// destroyed.
class GameClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() / ("brimvale_wiring_" + std::to_string(getpid()));
        // A run that died before TearDown may have left a folder under the same process id.
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::unique_ptr<GameClient> make(ServiceKind kind, const std::string& url = "") {
        GameClientOptions o;
        o.services = kind;
        o.serverUrl = url;
        o.profileDir = dir_ / "profile";
        std::string error;
        auto c = GameClient::make(o, error);
        // This records the reason but does not stop the test, so callers assert on the returned
        // pointer before using it.
        EXPECT_TRUE(c) << error;
        return c;
    }

    std::filesystem::path dir_;
};

TEST_F(GameClientTest, FakeServicesAnswerFromTheEnginesFrames) {
    auto client = make(ServiceKind::Fakes);
    ASSERT_TRUE(client);
    Services& s = client->services();
    bool loggedIn = false;
    s.backend()->loginWithCustomId(
        {"B71E4", "bot-1", true}, [&](const platform::LoginResult&) { loggedIn = true; }, nullptr);
    ASSERT_TRUE(s.realtime()->connect(s.realtimeSettings("bot-1")));
    ASSERT_TRUE(s.chat()->connect(s.chatSettings("bot-1")));
    EXPECT_FALSE(loggedIn) << "never inside the call";
    // The login callback, which must not have run inside the call, arrives during these ten
    // frames, so the test needs no sleeping or polling.
    client->engine().headlessBackend()->run(10);
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(s.realtime()->isConnectedAndReady());
    EXPECT_TRUE(s.chat()->isConnected());
}

TEST_F(GameClientTest, HandsTheChatClientAndTheRoomLinkToTheGameAndTakesThemBack) {
    {
        auto client = make(ServiceKind::Fakes);
        ASSERT_TRUE(client);
        EXPECT_EQ(game::GameManager::Instance().chatClient, client->services().chat());
        ASSERT_EQ(game::GameManager::Instance().matchRoom, &client->engine().matchRoom());
        EXPECT_NE(client->engine().matchRoom().link(), nullptr);
    }
    // The client was destroyed at the closing brace above. Had the pointers stayed set, the game
    // would be left with addresses of destroyed objects.
    EXPECT_EQ(game::GameManager::Instance().chatClient, nullptr);
    EXPECT_EQ(game::GameManager::Instance().matchRoom, nullptr);
}

TEST_F(GameClientTest, OfflineGivesTheGameNoServices) {
    auto client = make(ServiceKind::Offline);
    ASSERT_TRUE(client);
    EXPECT_EQ(game::GameManager::Instance().chatClient, nullptr);
    EXPECT_EQ(client->engine().matchRoom().link(), nullptr);
    // The return value is the number of frames run, so the engine keeps going without any
    // services.
    EXPECT_EQ(client->engine().headlessBackend()->run(3), 3u);
}

TEST_F(GameClientTest, TheProfileFolderHoldsThePrefs) {
    auto client = make(ServiceKind::Offline);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->prefs().path(), dir_ / "profile" / "prefs.txt");
    client->prefs().setString("PlayerName", "bot");
    ASSERT_TRUE(client->prefs().save());
    // The first client is gone before the second is built, so the name can only have come from the
    // saved file.
    client.reset();
    auto again = make(ServiceKind::Offline);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->prefs().getString("PlayerName"), "bot");
}

TEST_F(GameClientTest, AnUnusableServerUrlOrProfileFolderIsRefusedWithTheReason) {
    GameClientOptions o;
    o.services = ServiceKind::Network;
    // Has neither a scheme nor a port; the reason must show the expected form.
    o.serverUrl = "localhost";
    std::string error;
    EXPECT_FALSE(GameClient::make(o, error));
    EXPECT_NE(error.find("http://host:port"), std::string::npos) << error;

    std::filesystem::create_directories(dir_);
    { std::ofstream(dir_ / "file") << "x"; }
    o.services = ServiceKind::Offline;
    // A folder cannot be created beneath a regular file, so this fails whatever rights the test
    // runs with.
    o.profileDir = dir_ / "file" / "profile";
    // Emptied so that the text checked below can only come from the second call.
    error.clear();
    EXPECT_FALSE(GameClient::make(o, error));
    EXPECT_NE(error.find("profile folder"), std::string::npos) << error;
}

TEST_F(GameClientTest, NetworkServicesPointAtTheServerUrl) {
    auto client = make(ServiceKind::Network, "http://127.0.0.1:4567");
    ASSERT_TRUE(client);
    EXPECT_EQ(client->services().kind(), ServiceKind::Network);
    // Only the settings are read and no connect is called, so nothing has to listen on this port.
    EXPECT_EQ(client->services().realtimeSettings("P").port, 4567);
}

}  // namespace
}  // namespace brimvale::wiring
