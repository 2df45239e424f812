#include "game/scenes/game_scene.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/ball_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/match/game_controller_script.h"
#include "game/match/poted_balls_gui_controller.h"
#include "game/match/spawn_balls_script.h"
#include "game/match/you_win_message_change_sprite.h"
#include "game/scenes/table_assets.h"
#include "game/table/ball_physics.h"
#include "game/table/call_pocket_button_controller.h"
#include "game/table/circle_line_renderer.h"
#include "game/table/cue_controller.h"
#include "game/table/dont_go_throught_things.h"
#include "game/table/fake_shadow_controller.h"
#include "game/table/lock_z_position.h"
#include "game/table/set_table_texture.h"
#include "game/table/shot_power_script.h"
#include "game/table/spin_controller.h"
#include "game/table/table_geometry.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kBallRadius = 0.16f;
constexpr float kBallDepth = -0.24f;

GameObject& make(engine::Scene& s, const std::string& name, Vec3 pos, GameObject* parent = nullptr) {
    GameObject& o = s.createObject(name, parent);
    o.transform().setPosition(pos);
    return o;
}

engine::SpriteRenderer& sprite(GameObject& o, const std::string& picture, Vec2 size, const std::string& layer,
                               Color color = {1, 1, 1, 1}) {
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.sprite = TableAssets::sprite(picture);
    r.drawSize = size;
    r.sortingLayerName = layer;
    r.color = color;
    return r;
}

void sound(GameObject& o, const std::string& clip) {
    auto& a = o.addComponent<engine::AudioSource>();
    a.clip = TableAssets::clip(clip);
}

engine::AnimationClip alphaClip(const std::string& name, float from, float to, float length) {
    engine::AnimationClip c(name);
    c.track("", engine::AnimProperty::Alpha).key(0, from).key(length, to);
    return c;
}

// The components every ball carries; the cue ball adds CueController on top.
void ballComponents(GameObject& b, int number, engine::Scene& s, GameObject& shadowTemplate) {
    b.setLayer(8);
    auto& r = b.addComponent<engine::BallRenderer>();
    r.sprite = TableAssets::sprite("ball" + std::to_string(number));
    r.radius = kBallRadius;
    BallPhysics::addBallBody(b, kBallRadius);
    sound(b, "ballClick");
    sound(b, "pocket");
    sound(b, "cushion");
    sound(b, "trayRoll");
    b.addComponent<LockZPosition>();
    b.addComponent<DontGoThroughtThings>();
    auto& shadow = b.addComponent<FakeShadowController>();
    shadow.shadowTemplate = &shadowTemplate;
    (void)s;
}

}  // namespace

void buildGameScene(engine::Scene& s, const GameSceneOptions& options) {
    TableAssets::ensureRegistered();
    engine::SortingLayers::global().setOrder({"Default", "table", "tableLayer", "controls", "overlay"});
    if (engine::Engine::exists()) engine::Engine::get().time().fixedDeltaTime = BallPhysics::fixedStep();

    GameObject& cam = make(s, "Main Camera",
                           {GameSceneLayout::cameraX, GameSceneLayout::cameraY, GameSceneLayout::cameraZ});
    cam.addComponent<engine::Camera>().orthographicSize = GameSceneLayout::cameraHalfHeight;

    // The table: cloth, rails and their colliders, pockets and tray.
    const float tcx = (TableGeometry::placeMinX + TableGeometry::placeMaxX) / 2;
    const float tcy = (TableGeometry::placeMinY + TableGeometry::placeMaxY) / 2;
    const float tw = TableGeometry::placeMaxX - TableGeometry::placeMinX + 2 * kBallRadius;
    const float th = TableGeometry::placeMaxY - TableGeometry::placeMinY + 2 * kBallRadius;
    GameObject& rails = make(s, "TableRails", {tcx, tcy, 0.1f});
    sprite(rails, "rail", {tw + 1.0f, th + 1.0f}, "table");
    GameObject& table = make(s, "Table", {tcx, tcy, kBallDepth + kBallRadius});
    sprite(table, "cloth0", {tw, th}, "table").sortingOrder = 1;
    auto& cloth = table.addComponent<SetTableTexture>();
    cloth.downside = &rails;
    for (int i = 0; i < 8; ++i) cloth.sprites.push_back(TableAssets::sprite("cloth" + std::to_string(i)));
    cloth.sprites.push_back(TableAssets::sprite("cloth7"));
    const std::vector<Vec3> pockets = BallPhysics::addTable(s, table);

    GameObject& sounds = make(s, "SoundController", {});
    for (const char* c : {"turnStart", "tableStart", "foul", "frameOver"}) sound(sounds, c);

    GameObject& shadowTemplate = make(s, "ShadowTemplate", {0, 0, kBallDepth + 0.04f});
    sprite(shadowTemplate, "shadow", {2 * kBallRadius, 2 * kBallRadius}, "table").sortingOrder = 2;
    shadowTemplate.setActive(false);

    // The cue ball and the template the fifteen object balls are copied from (at the rack's apex).
    GameObject& white = make(s, "WhiteBall", {-3.9f, TableGeometry::respotY, kBallDepth});
    white.setTag("WhiteBall");
    ballComponents(white, 0, s, shadowTemplate);
    sound(white, "cueStrike");
    GameObject& ballTemplate = make(s, "BallTemplate", {2.9f, TableGeometry::respotY, kBallDepth});
    ballComponents(ballTemplate, 1, s, shadowTemplate);
    ballTemplate.setActive(false);

    // Cue stick: the picture lies behind the ball; PosDetector marks the aim (ball minus it).
    GameObject& cue = make(s, "Cue", white.transform().position());
    sprite(cue, "cue0", {6.0f, 0.12f}, "controls").sortingOrder = 0;
    GameObject& posDetector = make(s, "PosDetector", cue.transform().position() + Vec3{-5, 0, 0}, &cue);
    GameObject& cueMoveTo = make(s, "CueMoveTo", cue.transform().position() + Vec3{-1.2f, 0, 0}, &cue);
    (void)cueMoveTo;
    GameObject& cueHide = make(s, "CueHide", cue.transform().position() + Vec3{-3.1f, 0, -0.01f}, &cue);
    sprite(cueHide, "white", {0.3f, 0.2f}, "controls").sortingOrder = 1;
    cueHide.addComponent<CueHideSetColor>();
    // The cue picture's centre sits behind the ball tip.
    if (auto* r = cue.getComponent<engine::SpriteRenderer>()) r->drawSize = {6.0f, 0.12f};

    GameObject& targetLine = make(s, "TargetLine", {0, 0, TableGeometry::guideDepth});
    for (const char* name : {"Line", "Line2", "Line3"}) {
        GameObject& l = make(s, name, {0, 0, TableGeometry::guideDepth}, &targetLine);
        auto& lr = l.addComponent<engine::LineRenderer>();
        lr.setWidth(0.03f);
        lr.sortingLayerName = "controls";
        lr.setPositionCount(2);
    }
    GameObject& circle = make(s, "Circle", {0, 0, TableGeometry::guideDepth}, &targetLine);
    auto& circleLine = circle.addComponent<engine::LineRenderer>();
    circleLine.setWidth(0.02f);
    circleLine.sortingLayerName = "controls";
    circle.addComponent<CircleLineRenderer>();
    GameObject& wrongBall = make(s, "WrongBall", {0, 0, TableGeometry::guideDepth});
    sprite(wrongBall, "wrongBall", {0.3f, 0.3f}, "controls");
    wrongBall.setActive(false);

    GameObject& ballHand = make(s, "BallHand", {0, 0, -2.0f});
    sprite(ballHand, "hand", {0.45f, 0.45f}, "overlay");
    ballHand.setActive(false);
    GameObject& limits =
        make(s, "WhiteBallLimits",
             {(TableGeometry::placeMinX + TableGeometry::placeMaxXBeforeBreak) / 2, tcy, -0.5f});
    sprite(limits, "white", {TableGeometry::placeMaxXBeforeBreak - TableGeometry::placeMinX, th}, "table",
           {1, 1, 1, 0.15f})
        .sortingOrder = 3;
    limits.setActive(false);

    GameObject& youWon = make(s, "YouWonMessage", {0, tcy, -7.0f});
    sprite(youWon, "youWin", {4.0f, 2.0f}, "overlay");
    youWon.addComponent<YouWinMessageChangeSprite>().other = TableAssets::sprite("youLose");
    {
        auto& a = youWon.addComponent<engine::Animator>();
        engine::AnimationClip c("YouWinMessageAnimation");
        c.track("", engine::AnimProperty::Scale)
            .key(0, Vec3{0.2f, 0.2f, 1})
            .key(0.5f, Vec3{1, 1, 1})
            .key(2.5f, Vec3{1, 1, 1});
        c.event("loadWinnerScene");
        a.addClip(std::move(c));
    }
    youWon.setActive(false);

    // Power control: the knob (ShotPowerInd) slides from its rest height down to PosEnd.
    GameObject& power = make(s, "ShotPower", {0, 0, -2.0f});
    {
        auto& a = power.addComponent<engine::Animator>();
        // Faded rather than slid: the knob's touch box stays where the knob is drawn.
        engine::AnimationClip in("MakeVisible"), out("ShotPowerAnimation");
        for (const char* part : {"ShotPowerTrack", "ShotPowerInd", "ShotColorIndicator"}) {
            in.track(part, engine::AnimProperty::Alpha).key(0, 0.0f).key(0.3f, 1.0f);
            out.track(part, engine::AnimProperty::Alpha).key(0, 1.0f).key(0.3f, 0.0f);
        }
        a.addClip(std::move(in));
        a.addClip(std::move(out));
    }
    GameObject& track =
        make(s, "ShotPowerTrack",
             {GameSceneLayout::powerX, (GameSceneLayout::powerRestY + GameSceneLayout::powerEndY) / 2, -2.0f},
             &power);
    sprite(track, "white", {0.5f, GameSceneLayout::powerRestY - GameSceneLayout::powerEndY + 0.6f},
           "controls", {0.2f, 0.2f, 0.2f, 0.8f});
    GameObject& knob =
        make(s, "ShotPowerInd", {GameSceneLayout::powerX, GameSceneLayout::powerRestY, -2.1f}, &power);
    sprite(knob, "cue1", {0.35f, 1.0f}, "controls").sortingOrder = 2;
    BallPhysics::addTouchBox(knob, {0.9f, 1.2f, 0.1f});
    GameObject& posEnd =
        make(s, "PosEnd", {GameSceneLayout::powerX, GameSceneLayout::powerEndY, -2.0f}, &power);
    GameObject& indicator =
        make(s, "ShotColorIndicator", {GameSceneLayout::powerX, GameSceneLayout::powerRestY + 0.9f, -2.1f},
             &power);
    sprite(indicator, "disc", {0.4f, 0.4f}, "controls", {80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1});
    auto& powerScript = knob.addComponent<ShotPowerScript>();
    powerScript.shotColorIndicator = &indicator;
    powerScript.posEnd = &posEnd;
    powerScript.cue = &knob;
    powerScript.cueMain = &cue;
    powerScript.cueMainMoveTo = &cueMoveTo;
    powerScript.mainObject = &power;

    // Spin: the small indicator opens the enlarged ball; the darkened background closes it.
    GameObject& small =
        make(s, "CueSpinSmall", {GameSceneLayout::spinSmallX, GameSceneLayout::spinSmallY, -2.0f});
    sprite(small, "disc", {0.8f, 0.8f}, "controls");
    small.transform().setLocalScale({0.25f, 0.25f, 1});
    BallPhysics::addTouchBox(small, {1.0f, 1.0f, 0.1f});
    GameObject& circle2 = make(s, "Circle2", small.transform().position() + Vec3{0, 0, -0.01f}, &small);
    sprite(circle2, "wrongBall", {0.12f, 0.12f}, "overlay");
    GameObject& background = make(s, "SpinBackground", {0, GameSceneLayout::cameraY, -5.5f});
    sprite(background, "white", {16.0f, 9.0f}, "overlay", {0, 0, 0, 0.6f});
    BallPhysics::addTouchBox(background, {16.0f, 9.0f, 0.1f});
    {
        auto& a = background.addComponent<engine::Animator>();
        a.addClip(alphaClip("ChangeAlpha", 0.0f, 0.6f, 0.2f));
        engine::AnimationClip back = alphaClip("ChangeAlphaBackwards", 0.6f, 0.0f, 0.2f);
        back.track("", engine::AnimProperty::Active).key(0, 1).key(0.2f, 0);
        a.addClip(std::move(back));
    }
    auto& bg = background.addComponent<CueSpinBackgroundController>();
    GameObject& big =
        make(s, "cueSpinBallBig", {GameSceneLayout::spinBigX, GameSceneLayout::spinBigY, -6.0f});
    sprite(big, "disc", {3.5f, 3.5f}, "overlay").sortingOrder = 1;
    BallPhysics::addTouchBox(big, {3.5f, 3.5f, 0.1f});
    GameObject& circle1 = make(s, "Circle1", big.transform().position() + Vec3{0, 0, -0.01f}, &big);
    sprite(circle1, "wrongBall", {0.5f, 0.5f}, "overlay").sortingOrder = 2;
    {
        auto& a = big.addComponent<engine::Animator>();
        a.addClip(alphaClip("CueSpinFade", 0.0f, 1.0f, 0.2f));
        engine::AnimationClip out = alphaClip("CueSpinFadeOut", 1.0f, 0.0f, 0.2f);
        out.track("", engine::AnimProperty::Active).key(0, 1).key(0.2f, 0);
        a.addClip(std::move(out));
    }
    auto& spin = big.addComponent<SpinController>();
    spin.circle1 = &circle1;
    spin.circle2 = &circle2;
    spin.blackRect = &background;
    auto& show = small.addComponent<CueSpinShow>();
    show.bigCueSpin = &big;
    show.blackRect = &background;

    // Pocket buttons and called-pocket markers, over the pocket mouths.
    std::vector<engine::Ref<GameObject>> buttons, markers;
    for (int n = 1; n <= 6; ++n) {
        Vec3 m = n - 1 < static_cast<int>(pockets.size()) ? pockets[n - 1] : Vec3{};
        GameObject& marker = make(s, "CalledPocket" + std::to_string(n), {m.x, m.y, -1.5f});
        sprite(marker, "disc", {0.5f, 0.5f}, "overlay", {0.2f, 0.9f, 0.3f, 0.8f});
        marker.setActive(false);
        GameObject& b = make(s, "CallPocket" + std::to_string(n), {m.x, m.y, -4.0f});
        b.setTag("callPocket");
        sprite(b, "disc", {0.6f, 0.6f}, "overlay", {1, 1, 1, 0.9f});
        BallPhysics::addTouchBox(b, {0.7f, 0.7f, 0.1f});
        auto& a = b.addComponent<engine::Animator>();
        engine::AnimationClip c("CallPocketShowAnimation");
        c.track("", engine::AnimProperty::Color).key(0, Color{1, 1, 1, 0}).key(0.3f, Color{1, 1, 1, 0.9f});
        a.addClip(std::move(c));
        auto& call = b.addComponent<CallPocketButtonController>();
        call.potNumber = n;
        call.calledPocket = &marker;
        b.setActive(false);
        buttons.emplace_back(&b);
        markers.emplace_back(&marker);
    }

    // Potted-balls panel above the table.
    GameObject& panel = make(s, "PotedBallsGUI", {0, 3.05f, -2.0f});
    GameObject& icon = make(s, "BallIconTemplate", panel.transform().position());
    sprite(icon, "ballIcon1", {0.4f, 0.4f}, "controls");
    icon.addComponent<BallUIController>();
    {
        auto& a = icon.addComponent<engine::Animator>();
        engine::AnimationClip c = alphaClip("PotedBallsGUIAnimation", 1.0f, 0.0f, 0.4f);
        c.event("moveOthersAfterPot");
        a.addClip(std::move(c));
    }
    icon.setActive(false);
    GameObject& groupMessage = make(s, "BallsTypeMessage", {0, tcy, -6.5f});
    sprite(groupMessage, "groupStripes", {3.0f, 0.8f}, "overlay");
    groupMessage.addComponent<ChangeBallsMessageText>().other = TableAssets::sprite("groupSolids");
    {
        auto& a = groupMessage.addComponent<engine::Animator>();
        engine::AnimationClip c = alphaClip("BallsMessageAnimation", 1.0f, 0.0f, 2.5f);
        c.track("", engine::AnimProperty::Active).key(0, 1).key(2.5f, 0);
        a.addClip(std::move(c));
    }
    groupMessage.setActive(false);
    auto& potted = panel.addComponent<PotedBallsGUIController>();
    potted.iconTemplate = &icon;
    potted.ballsTypeMessage = &groupMessage;
    for (int n = 1; n <= 15; ++n)
        potted.sprite.push_back(TableAssets::sprite("ballIcon" + std::to_string(n)));

    // HUD canvas: avatars with their clock rings, names, prize, the message bubble.
    GameObject& canvas = s.createObject("HUD");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    auto ui = [&s](const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos,
                   Vec2 size) -> GameObject& {
        GameObject& o = s.createObject(name, &parent);
        o.addComponent<engine::RectTransform>().set(anchor, anchor, pos, size);
        return o;
    };
    auto text = [](GameObject& o, const std::string& t, float size) {
        auto& tx = o.addComponent<engine::Text>();
        tx.text = t;
        tx.fontSize = size;
    };
    for (int side = 1; side <= 2; ++side) {
        const float ax = side == 1 ? 0.0f : 1.0f;
        const float dx = side == 1 ? 1.0f : -1.0f;
        GameObject& avatar = ui("Avatar" + std::to_string(side), canvas, {ax, 1}, {dx * 60, -45}, {70, 70});
        avatar.addComponent<engine::Image>();
        GameObject& ring =
            ui("AvatarClock" + std::to_string(side), canvas, {ax, 1}, {dx * 60, -45}, {84, 84});
        auto& img = ring.addComponent<engine::Image>();
        img.type = engine::Image::Type::Filled;
        img.color = {0.2f, 0.9f, 0.3f, 1};
        GameObject& name = ui("Name" + std::to_string(side), canvas, {ax, 1}, {dx * 190, -45}, {180, 40});
        text(name, "", 24);
    }
    GameObject& prize = ui("PrizeText", canvas, {0.5f, 1}, {0, -30}, {200, 40});
    text(prize, "", 26);
    GameObject& bubble = ui("MessageBubble", canvas, {0.5f, 1}, {0, -100}, {520, 60});
    bubble.addComponent<engine::Image>().color = {1, 1, 1, 0};
    {
        auto& a = bubble.addComponent<engine::Animator>();
        a.addClip(alphaClip("ShowBubble", 0.0f, 0.9f, 0.2f));
        a.addClip(alphaClip("HideBubble", 0.9f, 0.0f, 0.2f));
    }
    GameObject& bubbleText = ui("BubbleText", bubble, {0.5f, 0.5f}, {0, 0}, {500, 50});
    text(bubbleText, "", 24);
    GameObject& chatButton = ui("ChatButton", canvas, {1, 0}, {-60, 50}, {80, 60});
    chatButton.addComponent<engine::Image>();

    // The components that tie it together.
    GameObject& hud = make(s, "GameController", {});
    sound(hud, "clockTick");
    auto& gcs = hud.addComponent<GameControllerScript>();
    gcs.cueController = &white;
    gcs.shotPowerObject = &knob;

    auto& cc = white.addComponent<CueController>();
    cc.cue = &cue;
    cc.posDetector = &posDetector;
    cc.ShotPowerInd = &knob;
    cc.cueSpinObject = &big;
    cc.gameControllerObject = &hud;
    cc.whiteBallLimits = &limits;
    cc.ballHand = &ballHand;
    cc.youWonMessage = &youWon;
    cc.callPocketsButtons = buttons;
    cc.calledPockets = markers;
    cc.prizeText = &prize;
    cc.audioController = &sounds;
    cc.wrongBall = &wrongBall;
    cc.chatButton = &chatButton;
    for (int i = 0; i < 4; ++i) cc.cueTextures.push_back(TableAssets::sprite("cue" + std::to_string(i)));
    (void)bg;

    GameObject& spawner = make(s, "SpawnBalls", {});
    auto& spawn = spawner.addComponent<SpawnBallsScript>();
    spawn.ballTemplate = &ballTemplate;
    spawn.cueBallObject = &white;
    for (int n = 1; n <= 15; ++n)
        spawn.texturesArray.push_back(TableAssets::sprite("ball" + std::to_string(n)));
    if (options.rackSeed) spawn.random.seed(*options.rackSeed);

    // The selector and its background stay hidden until the indicator is touched.
    big.setActive(false);
    background.setActive(false);
}

void buildMenuScene(engine::Scene& s) {
    GameObject& cam = s.createObject("Main Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<engine::Camera>();
    GameObject& canvas = s.createObject("MenuCanvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    GameObject& title = s.createObject("Title", &canvas);
    title.addComponent<engine::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 80});
    auto& t = title.addComponent<engine::Text>();
    t.text = "Brimvale";
    t.fontSize = 48;
}

void registerTableScenes(engine::SceneManager& scenes, GameSceneOptions options) {
    scenes.registerScene("GameScene", [options](engine::Scene& s) { buildGameScene(s, options); });
    scenes.registerScene("Menu", [](engine::Scene& s) { buildMenuScene(s); });
}

}  // namespace game
