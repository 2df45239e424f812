/*
 * Puts the match scene together: it registers art and sounds, makes the camera, runs the part
 * builders and then wires their results into the components that run the match. Each builder
 * returns references to its objects, and later builders and the wiring take them from there. The
 * cue ball's object carries the CueController, which receives most of the references; the
 * GameController object and the ball spawner are linked to the same cue ball. Nothing is played
 * here, since the function only creates objects and sets fields.
 */
#include "game/scenes/game_scene.h"

#include <random>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/sorting_layers.h"
#include "game/art/game_art.h"
#include "game/art/game_sounds.h"
#include "game/core/game_manager.h"
#include "game/match/game_controller_script.h"
#include "game/match/spawn_balls_script.h"
#include "game/scenes/scene_objects.h"
#include "game/scenes/table/ball_in_hand_builder.h"
#include "game/scenes/table/balls_builder.h"
#include "game/scenes/table/cue_builder.h"
#include "game/scenes/table/friend_menu_builder.h"
#include "game/scenes/table/guide_lines_builder.h"
#include "game/scenes/table/hud_builder.h"
#include "game/scenes/table/pocket_buttons_builder.h"
#include "game/scenes/table/potted_balls_builder.h"
#include "game/scenes/table/power_control_builder.h"
#include "game/scenes/table/quick_chat_builder.h"
#include "game/scenes/table/spin_selector_builder.h"
#include "game/scenes/table/table_builder.h"
#include "game/scenes/table/win_message_builder.h"
#include "game/table/ball_physics.h"
#include "game/table/computer_player.h"
#include "game/table/cue_controller.h"

namespace game {

using engine::GameObject;
using scenes::make;
using scenes::sound;

void buildGameScene(engine::Scene& s, const GameSceneOptions& options) {
    // Art and sounds are registered before the builders run, because parts look them up by name
    // while they are being made.
    registerGameArt();
    registerGameSounds();
    engine::SortingLayers::global().setOrder({"Default", "table", "tableLayer", "controls", "overlay"});
    // The engine's fixed step is matched to the one the ball physics is written for. The test lets
    // the scene be built with no engine running; the step is then left alone.
    if (engine::Engine::exists()) engine::Engine::get().time().fixedDeltaTime = BallPhysics::fixedStep();

    GameObject& cam = make(s, "Main Camera",
                           {GameSceneLayout::cameraX, GameSceneLayout::cameraY, GameSceneLayout::cameraZ});
    // This is half the visible height: with the camera at y = -0.3 and a half height of 4, the
    // view runs from y = -4.3 to 3.7. Controls placed by GameSceneLayout have to stay within it.
    cam.addComponent<engine::Camera>().orthographicSize = GameSceneLayout::cameraHalfHeight;

    // The parts, in the order their objects are made (it is the order they are drawn and updated in).
    const scenes::TableParts table = scenes::buildTable(s);
    const scenes::BallParts balls = scenes::buildBalls(s);
    // The cue is built around the cue ball, so the balls have to exist first; the power control
    // below needs the cue in the same way.
    const scenes::CueParts cue = scenes::buildCue(s, balls.white);
    const scenes::GuideLineParts guides = scenes::buildGuideLines(s);
    const scenes::BallInHandParts hand = scenes::buildBallInHand(s, table);
    const scenes::WinMessageParts win = scenes::buildWinMessage(s, table);
    const scenes::PowerControlParts power = scenes::buildPowerControl(s, cue);
    const scenes::SpinSelectorParts spin = scenes::buildSpinSelector(s);
    const scenes::PocketButtonParts pockets = scenes::buildPocketButtons(s, table.pockets);
    scenes::buildPottedBalls(s, table);
    // The quick chat and the friend menu both attach to the HUD, which is why it is built before
    // them.
    const scenes::HudParts hud = scenes::buildHud(s);
    scenes::buildQuickChat(s, hud);
    const scenes::FriendMenuParts friendMenu = scenes::buildFriendMenu(s, hud);

    // The components that tie it together.
    GameObject& controller = make(s, "GameController", {});
    sound(controller, "clock_tick");
    auto& gcs = controller.addComponent<GameControllerScript>();
    // This field takes the cue ball's object, not the component: the CueController is added to
    // that object just below.
    gcs.cueController = &balls.white;
    gcs.shotPowerObject = &power.knob;

    auto& cc = balls.white.addComponent<CueController>();
    cc.cue = &cue.cue;
    cc.posDetector = &cue.posDetector;
    cc.ShotPowerInd = &power.knob;
    cc.cueSpinObject = &spin.big;
    cc.gameControllerObject = &controller;
    cc.whiteBallLimits = &hand.limits;
    cc.ballHand = &hand.ballHand;
    cc.youWonMessage = &win.youWon;
    // Buttons and markers come from the same builder call, so keep the two lists from one
    // PocketButtonParts together.
    cc.callPocketsButtons = pockets.buttons;
    cc.calledPockets = pockets.markers;
    cc.prizeText = &hud.prize;
    cc.audioController = &table.audioController;
    cc.wrongBall = &guides.wrongBall;
    cc.chatButton = &hud.chatButton;
    cc.invitiationDialog = &friendMenu.requestDialog;
    // The position in the list is the cue style's number, starting at 0, so the order must not
    // change.
    for (int i = 0; i < kCueStyles; ++i) cc.cueTextures.push_back(scenes::tableCue(i));

    GameObject& spawner = make(s, "SpawnBalls", {});
    auto& spawn = spawner.addComponent<SpawnBallsScript>();
    spawn.ballTemplate = &balls.ballTemplate;
    spawn.cueBallObject = &balls.white;
    // Balls are numbered from 1 but stored from 0: the sprite of ball 8 ends up at index 7.
    for (int n = 1; n <= 15; ++n) spawn.texturesArray.push_back(scenes::art(ballSpriteName(n)));
    if (options.rackSeed) spawn.random.seed(*options.rackSeed);

    // Practice: the computer plays Player 2 through the same touches a person makes.
    const GameManager& gm = GameManager::Instance();
    // Both conditions are needed: an offline match with level 0 gets no computer player, and
    // neither does an online match with a level left set.
    if (gm.offlineMode && gm.computerLevel > 0) {
        auto& computer = make(s, "ComputerPlayer", {}).addComponent<ComputerPlayer>();
        computer.level = gm.computerLevel;
        computer.offlineSide = 2;
        // The optional is tested, not its value, so a given seed of 0 is used as it is. The random
        // device is consulted only when there is no seed.
        computer.seed = options.computerSeed ? *options.computerSeed : std::random_device{}();
    }

    // The selector and its background stay hidden until the indicator is touched.
    spin.big.setActive(false);
    spin.background.setActive(false);
}

void registerTableScenes(engine::SceneManager& scenes, GameSceneOptions options,
                         const ScreenServices& screens) {
    // The options are copied into the builder because it runs on a scene load, after this function
    // has returned. Each load gets the same copy, so a fixed rack seed is applied afresh every
    // time.
    scenes.registerScene("GameScene", [options](engine::Scene& s) { buildGameScene(s, options); });
    registerScreenScenes(scenes, screens);
}

}  // namespace game
