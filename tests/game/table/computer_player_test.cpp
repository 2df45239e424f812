// ComputerPlayer on the real offline table (both sides are this device's): it plays every turn through
// the table's touches — each shot aimed first, the cue ball in hand put down before aiming — and the
// table judges each shot as it would a person's.
#include "game/table/computer_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/frame_driver.h"
#include "engine/core/scene.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/scenes/game_scene.h"
#include "wiring/game_engine.h"

namespace game {
namespace {

bool is(const std::string& line, const std::string& kind) {
    const auto sp = line.find(' ');
    return sp != std::string::npos && line.compare(sp + 1, kind.size() + 1, kind + " ") == 0;
}

TEST(ComputerPlayer, PlaysEachOfflineTurnThroughTheTouchesPlacingTheCueBallInHandFirst) {
    auto engine = brimvale::wiring::GameEngine::headless(1.0f / 60.0f);
    GameManager& gm = GameManager::Instance();
    gm.offlineMode = true;
    gm.roomOwner = true;
    gm.tableNumber = 0;
    gm.payoutCoins = 0;
    std::vector<std::string> lines, trouble;
    auto listener = engine->matchLog().addListener([&](const std::string& l) { lines.push_back(l); });
    GameSceneOptions options;
    options.rackSeed = 5;
    registerTableScenes(engine->engine().scenes(), options);
    engine->engine().scenes().loadNow("GameScene");
    auto& player = engine->engine().scene().createObject("ComputerPlayer").addComponent<ComputerPlayer>();
    player.level = 1;
    player.seed = 9;
    player.onTrouble = [&](const std::string& why) { trouble.push_back(why); };

    int judged = 0;
    for (int i = 0; i < 60 * 240 && judged < 6; ++i) {
        engine->frames().runFrame(1.0f / 60.0f);
        judged = 0;
        for (const auto& l : lines) judged += is(l, "judgement") || is(l, "frame");
    }
    engine->matchLog().removeListener(listener);
    EXPECT_GE(judged, 6);
    EXPECT_TRUE(trouble.empty()) << trouble.front();
    // Every shot was aimed by the hands, and with the cue ball in hand it was put down first.
    bool inHand = true, placed = false, aimed = false;
    int shots = 0;
    for (const auto& l : lines) {
        if (is(l, "cue_ball")) placed = true;
        if (is(l, "aim")) aimed = true;
        if (is(l, "shot")) {
            ++shots;
            EXPECT_TRUE(aimed) << l;
            if (inHand) {
                EXPECT_TRUE(placed) << l;
            }
            placed = aimed = false;
        }
        if (is(l, "judgement")) inHand = l.find("in_hand=yes") != std::string::npos;
    }
    EXPECT_GE(shots, 6);
    EXPECT_EQ(player.shotsPlayed(), shots);
    engine.reset();
    gm.restoreDefaults();
}

}  // namespace
}  // namespace game
