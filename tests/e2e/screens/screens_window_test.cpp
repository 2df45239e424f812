// The menu, the table list, the matching screen (mid-reel and at the versus moment) and the winner
// screen (with the opponent's rematch request) drawn in a real window and written as PNGs. With
// BRIMVALE_SHOTS_DIR set the pictures are kept there to be looked at; otherwise they go to a
// temporary folder that is removed. Each picture must show more than a flat fill.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/art/game_art.h"
#include "game/core/game_manager.h"
#include "game/core/number_text.h"
#include "game/match/match_room.h"
#include "game/menu/init_menu_script.h"
#include "game/online/control_avatars.h"
#include "game/online/match_session.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_objects.h"
#include "x_server.h"

namespace {

using engine::GameObject;

// An opponent is always there; nothing is sent anywhere.
struct StillSession : game::MatchSession {
    void JoinRoomAndStartGame() override {}
    void reportMatchResult(bool) override {}
    void payEntryFee() override {}
    void claimShareReward(const std::string&) override {}
    void updateCoinsTextMenu() override {
        const auto& counter = game::GameManager::Instance().coinsTextMenu;
        if (counter)
            if (auto* t = counter->getComponent<engine::Text>())
                t->text = game::formatCoins(game::GameManager::Instance().coinsCount);
    }
    void updateCoinsTextShop() override {}
    void setImReady(bool) override {}
    void clearRoomOwner() override {}
    std::size_t playerCount() const override { return 2; }
    void leaveRoom() override {}
    void challengeFriend(const std::string&, const std::string&) override {}
};

struct ScreenShots : ::testing::Test {
    game::MatchRoom room;
    StillSession session;
    engine::Engine engine;
    std::unique_ptr<engine::SdlBackend> backend;
    std::filesystem::path dir;
    bool keep = false;

    void SetUp() override {
        std::string reason;
        if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
        if (const char* d = std::getenv("BRIMVALE_SHOTS_DIR"); d != nullptr && *d != '\0') {
            dir = d;
            keep = true;
        } else {
            dir = std::filesystem::temp_directory_path() / ("brimvale_screens_" + std::to_string(getpid()));
        }
        std::filesystem::create_directories(dir);
        backend = std::make_unique<engine::SdlBackend>(engine);
        engine::WindowConfig cfg;
        cfg.vsync = false;
        cfg.audio = false;
        std::string error;
        ASSERT_TRUE(backend->open(cfg, error)) << error;
        game::GameManager& gm = game::GameManager::Instance();
        gm.restoreDefaults();
        gm.matchRoom = &room;
        gm.nameMy = "Ada";
        gm.coinsCount = 12500;
        game::registerGameArt();
        gm.avatarMy = game::scenes::art(game::avatarSpriteName(3));
        game::registerTableScenes(engine.scenes(), {}, game::ScreenServices{&session, nullptr, nullptr});
    }
    void TearDown() override {
        backend.reset();
        game::GameManager::Instance().restoreDefaults();
        if (!keep) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(backend->runFrame(1.0f / 60.0f));
    }
    template <class F>
    void runUntil(F done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) frames(1);
        ASSERT_TRUE(done());
    }
    void shoot(const std::string& name) {
        const auto file = dir / name;
        std::string error;
        ASSERT_TRUE(backend->screenshot(file, error)) << error;
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(backend->renderer().readPixels(rgba, w, h));
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i + 3 < rgba.size() && colours.size() < 64; i += 4 * 97)
            colours.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
        EXPECT_GE(colours.size(), 16u) << name << " is nearly a flat fill";
    }
    game::InitMenuScript& menu() { return *engine.scene().findObjectOfType<game::InitMenuScript>(); }
    game::ControlAvatars& reel() { return *game::GameManager::Instance().controlAvatars; }
};

TEST_F(ScreenShots, MenuAndTableList) {
    engine.scenes().loadNow("Menu");
    frames(3);
    shoot("menu.png");
    menu().showSelectTableScene(false);
    frames(3);
    shoot("tables.png");
}

TEST_F(ScreenShots, MatchingMidReelAndAtTheVersusMoment) {
    game::GameManager& gm = game::GameManager::Instance();
    engine.scenes().loadNow("Menu");
    frames(2);
    menu().startQuickGameTableNumer(3, 500);
    frames(40);
    shoot("matching_reel.png");
    gm.nameOpponent = "Bob";
    gm.avatarOpponent = game::scenes::art(game::avatarSpriteName(7));
    // What the session manager does once the opponent's record is read.
    gm.backButtonMatchPlayers->setActive(false);
    reel().foundPlayer = true;
    runUntil([&] { return reel().startedGame; }, 1200);
    frames(40);
    shoot("matching_versus.png");
    frames(150);
    shoot("matching_pot.png");
}

TEST_F(ScreenShots, WinnerScreenWithTheOpponentsRematchRequest) {
    game::GameManager& gm = game::GameManager::Instance();
    gm.iWon = true;
    gm.payoutCoins = 2500;
    gm.nameOpponent = "Bob";
    gm.avatarOpponent = game::scenes::art(game::avatarSpriteName(7));
    engine.scenes().loadNow("WinnerScene");
    frames(2);
    room.deliver(game::MatchEvent::RematchRequest, std::int32_t{1}, 2);
    frames(40);
    shoot("winner.png");
}

}  // namespace
