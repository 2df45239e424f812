/*
 * Plays a practice frame between two ComputerPlayers by stepping a headless engine in a loop.
 * GameManager is reset and filled in before the scene loads, then callbacks on the match log and
 * on both players write into the result while frames run. The loop ends on the first winner or at
 * the frame limit, after which the engine is destroyed and GameManager reset again.
 */
#include "wiring/computer_frame.h"

#include "engine/core/engine.h"
#include "engine/core/frame_driver.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/scenes/game_scene.h"
#include "game/table/computer_player.h"
#include "wiring/game_engine.h"

namespace brimvale::wiring {

namespace {
// The side a "frame" line of the match log names as the winner: "<t> frame won player=1".
int winnerOf(const std::string& line) {
    // Both offsets are 7, the length of " frame " and of "player=". "frame won player=1" gives 1;
    // any other word after "frame" means that player lost, so "frame lost player=1" gives 3 - 1 =
    // 2. Lines without a valid side give 0.
    const auto frame = line.find(" frame ");
    const auto player = line.find("player=");
    if (frame == std::string::npos || player == std::string::npos) return 0;
    const int shooter = line[player + 7] - '0';
    if (shooter != 1 && shooter != 2) return 0;
    return line.compare(frame + 7, 3, "won") == 0 ? shooter : 3 - shooter;
}
}  // namespace

ComputerFrameResult playComputerFrame(const ComputerFrameOptions& options) {
    ComputerFrameResult result;
    game::GameManager& gm = game::GameManager::Instance();
    gm.restoreDefaults();
    // The engine registers its match room and log in GameManager: made after the reset.
    auto engine = GameEngine::headless(1.0f / 60.0f);
    // What the menu's practice entry sets.
    gm.tableNumber = 0;
    gm.offlineMode = true;
    gm.roomOwner = true;
    gm.computerLevel = options.computerLevel;

    auto countShot = [&](int side) {
        ++result.shots[side - 1];
        // A shot out of turn is still included in the side's shots.
        if (gm.offlinePlayerTurn != side) ++result.outOfTurn;
    };
    auto listener = engine->matchLog().addListener([&](const std::string& line) {
        if (result.winner == 0) result.winner = winnerOf(line);
    });
    game::GameSceneOptions scene;
    scene.rackSeed = options.seed;
    // Gives the computer a seed different from the person's; the unsigned product wraps modulo
    // 2^32. Seed 1 becomes 2654435762.
    scene.computerSeed = options.seed * 2654435761u + 1;
    engine::SceneManager& scenes = engine->engine().scenes();
    game::registerTableScenes(scenes, scene);
    scenes.loadNow("GameScene");

    // Created after loadNow, so the seat belongs to the loaded scene.
    auto& person = engine->engine().scene().createObject("PersonSeat").addComponent<game::ComputerPlayer>();
    person.level = options.personLevel;
    person.offlineSide = 1;
    person.seed = options.seed;
    person.onTrouble = [&](const std::string& why) {
        if (result.trouble.empty()) result.trouble = "person's seat: " + why;
    };
    if (auto* o = engine->engine().scene().find("ComputerPlayer"))
        if (auto* computer = o->getComponent<game::ComputerPlayer>()) {
            computer->onTrouble = [&](const std::string& why) {
                if (result.trouble.empty()) result.trouble = "computer: " + why;
            };
            computer->onShot = [&](const game::PickedShot&) { countShot(2); };
        }
    person.onShot = [&](const game::PickedShot&) { countShot(1); };

    // At the frame limit the winner stays 0, which callers read as an unfinished frame.
    for (; result.frames < options.maxFrames && result.winner == 0; ++result.frames)
        engine->frames().runFrame(1.0f / 60.0f);
    engine->matchLog().removeListener(listener);
    // The players' callbacks refer to locals of this function, so the engine goes before they do.
    engine.reset();
    gm.restoreDefaults();
    return result;
}

}  // namespace brimvale::wiring
