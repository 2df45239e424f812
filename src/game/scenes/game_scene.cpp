#include "game/scenes/game_scene.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/assets/game_art.h"
#include "engine/assets/game_sounds.h"
#include "engine/assets/table_art.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/ball_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/match/game_controller_script.h"
#include "game/match/poted_balls_gui_controller.h"
#include "game/match/spawn_balls_script.h"
#include "game/match/winner_controller_script.h"
#include "game/match/you_win_message_change_sprite.h"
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

constexpr float kBallRadius = engine::table_art::kBallRadius;
constexpr float kBallDepth = engine::table_art::kBallDepth;
// The cue picture's tip stops this far ahead of the cue object (the cue ball's centre), so the tip
// rests just behind the ball instead of across it.
constexpr float kCueTipGap = kBallRadius + 0.04f;
// Centres of the players' panels along the top edge (world units; the HUD's 90 px per unit at 720 px).
constexpr float kPlayerPanelX = 4.456f, kPlayerPanelY = 3.178f;

engine::SpriteRef art(const std::string& name) {
    return engine::SpriteRegistry::global().get(name);
}

// The cue pictures as the table draws them: the engine's cue with its pivot moved behind the tip.
engine::SpriteRef tableCue(int index) {
    engine::SpriteRef cue = art(engine::cueSpriteName(index));
    if (!cue) return cue;
    auto moved = std::make_shared<engine::Sprite>(*cue);
    moved->pivot.x = 1.0f + kCueTipGap / cue->worldSize().x;
    return moved;
}

GameObject& make(engine::Scene& s, const std::string& name, Vec3 pos, GameObject* parent = nullptr) {
    GameObject& o = s.createObject(name, parent);
    o.transform().setPosition(pos);
    return o;
}

engine::SpriteRenderer& sprite(GameObject& o, const std::string& picture, Vec2 size, const std::string& layer,
                               Color color = {1, 1, 1, 1}) {
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.sprite = art(picture);
    r.drawSize = size;
    r.sortingLayerName = layer;
    r.color = color;
    return r;
}

void sound(GameObject& o, const std::string& clip) {
    auto& a = o.addComponent<engine::AudioSource>();
    a.clip = engine::AudioClipRegistry::global().get(clip);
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
    r.sprite = art(engine::ballSpriteName(number));
    r.radius = kBallRadius;
    BallPhysics::addBallBody(b, kBallRadius);
    sound(b, "ball_click");
    sound(b, "pocket");
    sound(b, "cushion");
    sound(b, "tray_roll");
    b.addComponent<LockZPosition>();
    b.addComponent<DontGoThroughtThings>();
    auto& shadow = b.addComponent<FakeShadowController>();
    shadow.shadowTemplate = &shadowTemplate;
    (void)s;
}

}  // namespace

void buildGameScene(engine::Scene& s, const GameSceneOptions& options) {
    engine::registerGameArt();
    engine::registerGameSounds();
    engine::SortingLayers::global().setOrder({"Default", "table", "tableLayer", "controls", "overlay"});
    if (engine::Engine::exists()) engine::Engine::get().time().fixedDeltaTime = BallPhysics::fixedStep();

    GameObject& cam = make(s, "Main Camera",
                           {GameSceneLayout::cameraX, GameSceneLayout::cameraY, GameSceneLayout::cameraZ});
    cam.addComponent<engine::Camera>().orthographicSize = GameSceneLayout::cameraHalfHeight;

    // The table: one picture of cloth, cushions, rails, pockets and tray, painted to lie over the
    // colliders; each table number has its own cloth. Only the chosen table's picture is drawn (the
    // pictures are large), the others stay empty slots.
    const float tcx = (TableGeometry::placeMinX + TableGeometry::placeMaxX) / 2;
    const float tcy = (TableGeometry::placeMinY + TableGeometry::placeMaxY) / 2;
    const float th = TableGeometry::placeMaxY - TableGeometry::placeMinY + 2 * kBallRadius;
    GameObject& rails = make(s, "TableRails", {tcx, tcy, 0.1f});
    GameObject& table = make(s, "Table", {tcx, tcy, kBallDepth + kBallRadius});
    const int tableNumber = GameManager::Instance().tableNumber;
    const int clothNumber = tableNumber >= 0 && tableNumber < engine::kTableCloths ? tableNumber : 0;
    sprite(table, engine::clothSpriteName(clothNumber), {}, "table").sortingOrder = 1;
    auto& cloth = table.addComponent<SetTableTexture>();
    // The rails are part of the table's picture; their object stays, with nothing of its own to draw.
    cloth.downside = &rails;
    for (int i = 0; i < engine::kTableCloths; ++i)
        cloth.sprites.push_back(i == clothNumber ? art(engine::clothSpriteName(i)) : nullptr);
    const std::vector<Vec3> pockets = BallPhysics::addTable(s, table);

    GameObject& sounds = make(s, "SoundController", {});
    for (const char* c : {"turn_start", "table_start", "foul", "frame_over"}) sound(sounds, c);

    GameObject& shadowTemplate = make(s, "ShadowTemplate", {0, 0, kBallDepth + 0.04f});
    sprite(shadowTemplate, "ball_shadow", {0.46f, 0.46f}, "table").sortingOrder = 2;
    shadowTemplate.setActive(false);

    // The cue ball and the template the fifteen object balls are copied from (at the rack's apex).
    GameObject& white = make(s, "WhiteBall", {-3.9f, TableGeometry::respotY, kBallDepth});
    white.setTag("WhiteBall");
    ballComponents(white, 0, s, shadowTemplate);
    sound(white, "cue_strike");
    GameObject& ballTemplate = make(s, "BallTemplate", {2.9f, TableGeometry::respotY, kBallDepth});
    ballComponents(ballTemplate, 1, s, shadowTemplate);
    ballTemplate.setActive(false);

    // Cue stick: the picture lies behind the ball; PosDetector marks the aim (ball minus it).
    GameObject& cue = make(s, "Cue", white.transform().position());
    auto& cueStick = sprite(cue, "white", {}, "controls");
    cueStick.sprite = tableCue(0);
    GameObject& posDetector = make(s, "PosDetector", cue.transform().position() + Vec3{-5, 0, 0}, &cue);
    GameObject& cueMoveTo = make(s, "CueMoveTo", cue.transform().position() + Vec3{-1.2f, 0, 0}, &cue);
    (void)cueMoveTo;
    // The cue-end mask covers the last 0.3 units of the butt (not the shaft, where it would show as a
    // dark patch on the cloth), so the butt's end blends into the background beyond the table.
    const float buttEnd = kCueTipGap + (cueStick.sprite ? cueStick.sprite->worldSize().x : 3.25f) - 0.15f;
    GameObject& cueHide = make(s, "CueHide", cue.transform().position() + Vec3{-buttEnd, 0, -0.01f}, &cue);
    sprite(cueHide, "white", {0.3f, 0.2f}, "controls").sortingOrder = 1;
    cueHide.addComponent<CueHideSetColor>();

    GameObject& targetLine = make(s, "TargetLine", {0, 0, TableGeometry::guideDepth});
    for (const char* name : {"Line", "Line2", "Line3"}) {
        GameObject& l = make(s, name, {0, 0, TableGeometry::guideDepth}, &targetLine);
        auto& lr = l.addComponent<engine::LineRenderer>();
        lr.setWidth(0.03f);
        lr.setColor({1, 1, 1, 0.9f});
        lr.sortingLayerName = "controls";
        lr.setPositionCount(2);
    }
    GameObject& circle = make(s, "Circle", {0, 0, TableGeometry::guideDepth}, &targetLine);
    auto& circleLine = circle.addComponent<engine::LineRenderer>();
    circleLine.setWidth(0.02f);
    circleLine.sortingLayerName = "controls";
    circle.addComponent<CircleLineRenderer>();
    // Part of the guide lines: hidden with them while the cue is (a pocket call pending, balls rolling).
    GameObject& wrongBall = make(s, "WrongBall", {0, 0, TableGeometry::guideDepth}, &targetLine);
    sprite(wrongBall, "wrong_ball", {0.34f, 0.34f}, "controls");
    wrongBall.setActive(false);

    GameObject& ballHand = make(s, "BallHand", {0, 0, -2.0f});
    sprite(ballHand, "ball_hand", {}, "overlay");
    ballHand.setActive(false);
    GameObject& limits =
        make(s, "WhiteBallLimits",
             {(TableGeometry::placeMinX + TableGeometry::placeMaxXBeforeBreak) / 2, tcy, -0.5f});
    const float limitsW = TableGeometry::placeMaxXBeforeBreak - TableGeometry::placeMinX;
    sprite(limits, "white", {limitsW, th}, "table", {1, 1, 1, 0.10f}).sortingOrder = 3;
    {
        // The edge of the placement area, drawn as a line so its width does not stretch with the area.
        auto& edge = limits.addComponent<engine::LineRenderer>();
        edge.useWorldSpace = false;
        edge.loop = true;
        const float hx = limitsW / 2, hy = th / 2;
        edge.setPositions({{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}});
        edge.setWidth(0.035f);
        edge.setColor({1, 1, 1, 0.7f});
        edge.sortingLayerName = "table";
        edge.sortingOrder = 3;
    }
    limits.setActive(false);

    GameObject& youWon = make(s, "YouWonMessage", {0, tcy, -7.0f});
    sprite(youWon, "win_message", {4.8f, 1.5f}, "overlay");
    auto& result = youWon.addComponent<YouWinMessageChangeSprite>();
    result.other = art("lose_message");
    // On a shared device "won" and "lost" would speak for one side only: the message names the winner.
    result.offlineWinners = {
        engine::winnerBanner("player1_wins_message", StaticStrings::offlineModePlayer1Name + " wins"),
        engine::winnerBanner("player2_wins_message", StaticStrings::offlineModePlayer2Name + " wins")};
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
    sprite(track, "power_track", {0.62f, GameSceneLayout::powerRestY - GameSceneLayout::powerEndY + 0.7f},
           "controls");
    GameObject& knob =
        make(s, "ShotPowerInd", {GameSceneLayout::powerX, GameSceneLayout::powerRestY, -2.1f}, &power);
    sprite(knob, "power_handle", {0.82f, 0.34f}, "controls").sortingOrder = 2;
    BallPhysics::addTouchBox(knob, {0.9f, 1.2f, 0.1f});
    GameObject& posEnd =
        make(s, "PosEnd", {GameSceneLayout::powerX, GameSceneLayout::powerEndY, -2.0f}, &power);
    GameObject& indicator =
        make(s, "ShotColorIndicator", {GameSceneLayout::powerX, GameSceneLayout::powerRestY + 0.9f, -2.1f},
             &power);
    sprite(indicator, "spin_ball", {0.42f, 0.42f}, "controls", {80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1});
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
    // Drawn at the enlarged ball's size (3.5) in its own units, so that its marker, which moves by the
    // enlarged marker's offset, stays on it at any spin.
    sprite(small, "spin_ball", {3.5f, 3.5f}, "controls");
    small.transform().setLocalScale({0.25f, 0.25f, 1});
    // The whole visible ball opens the selector (scaled like the picture).
    BallPhysics::addTouchBox(small, {3.5f, 3.5f, 0.1f});
    GameObject& circle2 = make(s, "Circle2", small.transform().position() + Vec3{0, 0, -0.01f}, &small);
    sprite(circle2, "spin_marker", {0.6f, 0.6f}, "overlay");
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
    sprite(big, "spin_ball", {3.5f, 3.5f}, "overlay").sortingOrder = 1;
    BallPhysics::addTouchBox(big, {3.5f, 3.5f, 0.1f});
    GameObject& circle1 = make(s, "Circle1", big.transform().position() + Vec3{0, 0, -0.01f}, &big);
    sprite(circle1, "spin_marker", {0.5f, 0.5f}, "overlay").sortingOrder = 2;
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
        sprite(marker, "pocket_marker", {0.55f, 0.55f}, "overlay");
        marker.setActive(false);
        GameObject& b = make(s, "CallPocket" + std::to_string(n), {m.x, m.y, -4.0f});
        b.setTag("callPocket");
        // The button's arrow points down; the top rail's buttons turn it up, towards their pockets.
        sprite(b, "pocket_button", {0.62f, 0.62f}, "overlay", {1, 1, 1, 0.9f}).flipY = n <= 3;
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

    // Potted-balls panel above the table. Its icons lie in the players' panels, whose backs are drawn
    // in the world under them (the HUD canvas would cover world icons).
    GameObject& panel = make(s, "PotedBallsGUI", {0, 3.05f, -2.0f});
    for (int side = 1; side <= 2; ++side) {
        GameObject& back = make(s, "PlayerPanelBack" + std::to_string(side),
                                {side == 1 ? -kPlayerPanelX : kPlayerPanelX, kPlayerPanelY, -2.0f});
        sprite(back, "player_panel", {}, "controls").sortingOrder = -1;
    }
    GameObject& icon = make(s, "BallIconTemplate", panel.transform().position());
    sprite(icon, engine::ballIconName(1), {0.38f, 0.38f}, "controls");
    icon.addComponent<BallUIController>();
    {
        auto& a = icon.addComponent<engine::Animator>();
        engine::AnimationClip c = alphaClip("PotedBallsGUIAnimation", 1.0f, 0.0f, 0.4f);
        c.event("moveOthersAfterPot");
        a.addClip(std::move(c));
    }
    icon.setActive(false);
    GameObject& groupMessage = make(s, "BallsTypeMessage", {0, tcy, -6.5f});
    sprite(groupMessage, "stripes_message", {3.2f, 1.0f}, "overlay");
    groupMessage.addComponent<ChangeBallsMessageText>().other = art("solids_message");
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
    for (int n = 1; n <= 15; ++n) potted.sprite.push_back(art(engine::ballIconName(n)));

    // HUD canvas: a panel per player (avatar in its clock ring, name, and the potted-balls row, whose
    // icons are world sprites of PotedBallsGUI lying in the panel's lower half), the prize between them
    // and the message bubble over the bottom rail. It scales with the screen's height as the camera
    // does, so the panels stay around the world's icons.
    GameObject& canvas = s.createObject("HUD");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>().matchWidthOrHeight = 1.0f;
    auto ui = [&s](const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   Vec2 pivot = {0.5f, 0.5f}) -> GameObject& {
        GameObject& o = s.createObject(name, &parent);
        o.addComponent<engine::RectTransform>().set(anchor, anchor, pos, size, pivot);
        return o;
    };
    auto text = [](GameObject& o, const std::string& t, float size) -> engine::Text& {
        auto& tx = o.addComponent<engine::Text>();
        tx.text = t;
        tx.fontSize = size;
        return tx;
    };
    // Pictures of the HUD itself catch no touch: the pocket buttons and the table lie under them.
    auto picture = [](GameObject& o, const std::string& name, bool catchesTouch = false) -> engine::Image& {
        auto& img = o.addComponent<engine::Image>();
        img.raycastTarget = catchesTouch;
        img.sprite = art(name);
        if (img.sprite && img.sprite->border.any()) img.type = engine::Image::Type::Sliced;
        return img;
    };
    const bool offline = GameManager::Instance().offlineMode;
    for (int side = 1; side <= 2; ++side) {
        const bool left = side == 1;
        // Anchored to the top centre, as the camera's view is, so the panel stays over its world back.
        const Vec2 edge{left ? 0.0f : 1.0f, 0.5f};
        const float dx = left ? 1.0f : -1.0f;
        GameObject& panel = ui("PlayerPanel" + std::to_string(side), canvas, {0.5f, 1}, {-dx * 632, -8},
                               {462, 78}, {left ? 0.0f : 1.0f, 1.0f});
        GameObject& ring = ui("AvatarClock" + std::to_string(side), panel, edge, {dx * 40, 0}, {66, 66});
        auto& img = picture(ring, "clock_ring");
        img.type = engine::Image::Type::Filled;
        img.fillMethod = engine::Image::FillMethod::Radial360;
        img.color = {0.3f, 0.9f, 0.35f, 1};
        GameObject& avatar = ui("Avatar" + std::to_string(side), panel, edge, {dx * 40, 0}, {52, 52});
        // Offline both players share the device: two fixed pictures; online the loaded ones replace
        // these.
        picture(avatar, offline ? engine::avatarSpriteName(left ? 3 : 8) : "avatar_none");
        GameObject& name = ui("Name" + std::to_string(side), panel, edge, {dx * 84, 21}, {300, 28},
                              {left ? 0.0f : 1.0f, 0.5f});
        auto& nameText = text(name, "", 22);
        nameText.bold = true;
        nameText.alignment = left ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight;
    }
    GameObject& prizePanel = ui("PrizePanel", canvas, {0.5f, 1}, {0, -10}, {210, 52}, {0.5f, 1});
    picture(prizePanel, "panel");
    picture(ui("Coin", prizePanel, {0, 0.5f}, {30, 0}, {38, 38}), "coin");
    GameObject& prize = ui("PrizeText", prizePanel, {0, 0.5f}, {58, 0}, {142, 40}, {0, 0.5f});
    auto& prizeLabel = text(prize, "", 26);
    prizeLabel.alignment = engine::TextAnchor::MiddleLeft;
    prizeLabel.color = {1, 0.86f, 0.3f, 1};
    // Under the bottom rail's middle pocket, so that its pocket button stays in sight.
    GameObject& bubble = ui("MessageBubble", canvas, {0.5f, 0}, {0, 2}, {500, 58}, {0.5f, 0});
    picture(bubble, "message_bubble").color = {1, 1, 1, 0};
    {
        // The text fades with its bubble: dark text on the light bubble, gone when the bubble is.
        auto& a = bubble.addComponent<engine::Animator>();
        engine::AnimationClip show = alphaClip("ShowBubble", 0.0f, 0.9f, 0.2f);
        show.track("BubbleText", engine::AnimProperty::Alpha).key(0, 0.0f).key(0.2f, 1.0f);
        engine::AnimationClip hide = alphaClip("HideBubble", 0.9f, 0.0f, 0.2f);
        hide.track("BubbleText", engine::AnimProperty::Alpha).key(0, 1.0f).key(0.2f, 0.0f);
        a.addClip(std::move(show));
        a.addClip(std::move(hide));
    }
    GameObject& bubbleText = ui("BubbleText", bubble, {0.5f, 0.5f}, {0, 7}, {480, 40});
    text(bubbleText, "", 22).color = {0.12f, 0.12f, 0.14f, 0};
    GameObject& chatButton = ui("ChatButton", canvas, {1, 0}, {-60, 50}, {80, 60});
    picture(chatButton, "button_blue", true);
    auto& chatTap = chatButton.addComponent<engine::Button>();
    text(ui("Label", chatButton, {0.5f, 0.5f}, {0, 0}, {76, 44}), "Chat", 20).bold = true;

    // Quick chat: the phrase dialog, its list, the button template and the two speech bubbles.
    // The phrase dialog waits off the screen's right edge, so that it catches no touch until shown.
    const Vec2 dialogShown{-260, 260}, dialogHidden{400, 260};
    GameObject& chatDialog = ui("ChatMessages", canvas, {1, 0}, dialogHidden, {360, 420});
    picture(chatDialog, "panel", true).color = {1, 1, 1, 0.95f};
    {
        auto& a = chatDialog.addComponent<engine::Animator>();
        engine::AnimationClip show("showMessagesDialog"), hide("hideMessageDialog");
        show.track("", engine::AnimProperty::AnchoredPosition).key(0, dialogHidden).key(0.2f, dialogShown);
        hide.track("", engine::AnimProperty::AnchoredPosition).key(0, dialogShown).key(0.2f, dialogHidden);
        a.addClip(std::move(show));
        a.addClip(std::move(hide));
    }
    GameObject& chatList = ui("ChatMessagesList", chatDialog, {0.5f, 0.5f}, {0, 0}, {340, 400});
    GameObject& phraseTemplate = ui("ChatMessageButtonTemplate", chatList, {0.5f, 1}, {0, -20}, {320, 36});
    picture(phraseTemplate, "button_grey", true);
    phraseTemplate.addComponent<engine::Button>();
    text(ui("Text", phraseTemplate, {0.5f, 0.5f}, {0, 0}, {300, 32}), "", 20);
    phraseTemplate.setActive(false);
    auto bubbleOf = [&](const std::string& name, Vec2 anchor, Vec2 pos) -> GameObject& {
        GameObject& b = ui(name, canvas, anchor, pos, {260, 56});
        picture(b, "message_bubble", true);
        text(ui("Text", b, {0.5f, 0.5f}, {0, 7}, {240, 44}), "", 20).color = {0.12f, 0.12f, 0.14f, 1};
        b.setActive(false);
        return b;
    };
    GameObject& myBubble = bubbleOf("MyMessageBubble", {0, 1}, {200, -110});
    GameObject& oppoBubble = bubbleOf("OppoMessageBubble", {1, 1}, {-200, -110});
    GameObject& chatPanel = s.createObject("ChatPanel", &canvas);
    auto& chat = chatPanel.addComponent<WinnerControllerScript>();
    chat.isGameScene = true;
    chat.ChatMessagesObject = &chatDialog;
    chat.ChatMessagesList = &chatList;
    chat.ChatMessageButtonTemplate = &phraseTemplate;
    chat.myMessageBubble = &myBubble;
    chat.oppoMessageBubble = &oppoBubble;
    chatTap.addListener([ref = engine::Ref<WinnerControllerScript>(&chat)] {
        if (ref) ref->sendMessageButton();
    });

    // The components that tie it together.
    GameObject& hud = make(s, "GameController", {});
    sound(hud, "clock_tick");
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
    for (int i = 0; i < engine::kCueStyles; ++i) cc.cueTextures.push_back(tableCue(i));
    (void)bg;

    GameObject& spawner = make(s, "SpawnBalls", {});
    auto& spawn = spawner.addComponent<SpawnBallsScript>();
    spawn.ballTemplate = &ballTemplate;
    spawn.cueBallObject = &white;
    for (int n = 1; n <= 15; ++n) spawn.texturesArray.push_back(art(engine::ballSpriteName(n)));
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
