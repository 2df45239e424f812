#include "game/utils/render_showcase.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/standard_table.h"
#include "engine/physics/world.h"
#include "engine/render/ball_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/art/game_art.h"
#include "game/art/game_sounds.h"
#include "game/art/table_art.h"
#include "game/utils/camera_fit.h"
#include "game/utils/fps_counter.h"
#include "game/utils/rotation_lock.h"

namespace game {

using namespace engine;
namespace pt = brimvale::physics::table;
namespace ph = brimvale::physics;

namespace {

constexpr float kPi = 3.14159265358979f;

SpriteRef sprite(const std::string& name) {
    return SpriteRegistry::global().get(name);
}

// The balls on the table's own physics world, their poses copied to the ball objects every frame.
class ShowcaseTable : public Component {
public:
    std::vector<Ref<GameObject>> balls;  // 0 the cue ball, then 1..15
    std::vector<ph::BodyHandle> bodies;
    std::unique_ptr<ph::World> world;
    bool breakShot = false;

    void setUp(const std::array<Vec3, 16>& positions) {
        world = std::make_unique<ph::World>(pt::worldSettings());
        pt::addStandardTable(*world);
        bodies.clear();
        for (std::size_t i = 0; i < positions.size(); ++i)
            bodies.push_back(world->addBody(pt::ballDesc(positions[i].x, positions[i].y, i)));
    }
    void strike(const pt::BreakSetup& b) {
        world->applyImpulseAtPoint(bodies[0], b.impulse, b.impulsePoint);
        breakSetup = b;
        breakShot = true;
    }
    pt::BreakSetup breakSetup{};
    void fixedUpdate() override {
        if (world) world->step(scene().engine() ? scene().engine()->time().fixedDeltaTime : 1.0f / 240);
    }
    void lateUpdate() override {
        if (!world) return;
        if (breakShot) {
            // Once everything rests, rack again and break again, so the balls keep running.
            bool resting = true;
            for (auto h : bodies) resting = resting && world->isSleeping(h);
            if (resting) {
                std::array<Vec3, 16> start;
                for (int i = 0; i < 16; ++i)
                    start[i] = {static_cast<float>(breakSetup.positions[i].x),
                                static_cast<float>(breakSetup.positions[i].y), 0};
                setUp(start);
                world->applyImpulseAtPoint(bodies[0], breakSetup.impulse, breakSetup.impulsePoint);
            }
        }
        for (std::size_t i = 0; i < bodies.size() && i < balls.size(); ++i) {
            GameObject* b = balls[i].get();
            if (!b) continue;
            ph::Vec3 p = world->position(bodies[i]);
            ph::Quat q = world->rotation(bodies[i]);
            if (p.z > pt::kClothZ + 0.5 && !world->isSleeping(bodies[i])) {
                // Fallen into a pocket: send it to the tray as the game does.
                world->setPosition(bodies[i], pt::kTrayDropPoint);
                p = pt::kTrayDropPoint;
            }
            b->transform().setPosition(
                {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
            b->transform().setRotation({static_cast<float>(q.x), static_cast<float>(q.y),
                                        static_cast<float>(q.z), static_cast<float>(q.w)});
        }
    }
};

// Keeps a UI element over a world point (pocket buttons over their pockets).
class FollowWorldPoint : public Component {
public:
    Vec3 world;
    void lateUpdate() override {
        Camera* cam = Camera::main(scene());
        auto* rt = getComponent<RectTransform>();
        GameObject* root = &gameObject();
        while (root->parent()) root = root->parent();
        auto* canvas = root->getComponent<Canvas>();
        if (!cam || !rt || !canvas) return;
        Vec2 s = cam->worldToScreen(world);
        Vec2 c = canvas->screenToCanvas(s);
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->setAnchoredPosition(c);
    }
};

GameObject& uiObject(Scene& s, const std::string& name, GameObject& parent, Vec2 aMin, Vec2 aMax, Vec2 pos,
                     Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = s.createObject(name, &parent);
    o.addComponent<RectTransform>().set(aMin, aMax, pos, size, pivot);
    return o;
}

Image& image(Scene& s, const std::string& name, GameObject& parent, const std::string& spriteName, Vec2 aMin,
             Vec2 aMax, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = uiObject(s, name, parent, aMin, aMax, pos, size, pivot);
    auto& img = o.addComponent<Image>();
    img.sprite = spriteName.empty() ? nullptr : sprite(spriteName);
    if (img.sprite && img.sprite->border.any()) img.type = Image::Type::Sliced;
    return img;
}

Text& label(Scene& s, const std::string& name, GameObject& parent, const std::string& str, float size,
            TextAnchor align, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 box, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = uiObject(s, name, parent, aMin, aMax, pos, box, pivot);
    auto& t = o.addComponent<Text>();
    t.text = str;
    t.fontSize = size;
    t.alignment = align;
    return t;
}

void playerPanel(Scene& s, GameObject& canvas, int side, const std::string& name, int avatar, float clock,
                 bool solids, int pottedMask, bool showGroups) {
    bool left = side == 0;
    Vec2 anchor{left ? 0.0f : 1.0f, 1.0f};
    Image& panel = image(s, left ? "Panel1" : "Panel2", canvas, "panel", anchor, anchor,
                         {left ? 16.0f : -16.0f, -8}, {400, 78}, {left ? 0.0f : 1.0f, 1.0f});
    GameObject& p = panel.gameObject();
    float ax = left ? 46.0f : -46.0f;
    Vec2 aSide{left ? 0.0f : 1.0f, 0.5f};
    Image& ring =
        image(s, left ? "AvatarClock1" : "AvatarClock2", p, "clock_ring", aSide, aSide, {ax, 0}, {70, 70});
    ring.type = Image::Type::Filled;
    ring.fillMethod = Image::FillMethod::Radial360;
    ring.setFillAmount(clock);
    ring.color = clock < 0.25f ? Color{0.95f, 0.25f, 0.2f, 1} : Color{0.3f, 0.9f, 0.35f, 1};
    Image& av =
        image(s, left ? "Avatar1" : "Avatar2", p, avatarSpriteName(avatar), aSide, aSide, {ax, 0}, {56, 56});
    if (!left) av.color = {1, 0.45f, 0.45f, 1};  // the second offline player's picture is tinted red
    label(s, left ? "Name1" : "Name2", p, name, 22, left ? TextAnchor::UpperLeft : TextAnchor::UpperRight,
          aSide, aSide, {left ? 92.0f : -92.0f, 20}, {290, 30}, {left ? 0.0f : 1.0f, 0.5f})
        .bold = true;
    // Potted-balls panel: the player's group, icons of the balls still to pot (empty slots before).
    for (int k = 0; k < 7; ++k) {
        float x = (left ? 104.0f : -104.0f) + (left ? 1 : -1) * k * 38.0f;
        Image& slot = image(s, "Slot" + std::to_string(side) + std::to_string(k), p, "", aSide, aSide,
                            {x, -14}, {32, 32});
        slot.color = {0, 0, 0, 0.35f};
        slot.sprite = sprite("glow");
        if (!showGroups) continue;
        int number = solids ? k + 1 : k + 9;
        if (pottedMask & (1 << k)) continue;
        image(s, "PotedBall" + std::to_string(number), p, ballIconName(number), aSide, aSide, {x, -14},
              {30, 30});
    }
}

void addHud(Scene& s, const std::string& view) {
    GameObject& canvasObj = s.createObject("Canvas");
    canvasObj.addComponent<RectTransform>();
    auto& canvas = canvasObj.addComponent<Canvas>();
    canvas.matchWidthOrHeight = 1.0f;
    bool groups = view == "potted" || view == "end";
    playerPanel(s, canvasObj, 0, "Player 1", 3, view == "table" ? 1.0f : 0.62f, true, groups ? 0b0100101 : 0,
                groups);
    playerPanel(s, canvasObj, 1, "Player 2", 8, 1.0f, false, groups ? 0b0000010 : 0, groups);
    // Prize in the middle.
    Image& prize =
        image(s, "Prize", canvasObj, "panel", {0.5f, 1}, {0.5f, 1}, {0, -10}, {210, 52}, {0.5f, 1});
    image(s, "Coin", prize.gameObject(), "coin", {0, 0.5f}, {0, 0.5f}, {30, 0}, {38, 38});
    label(s, "PrizeText", prize.gameObject(), "30 000", 26, TextAnchor::MiddleLeft, {0, 0.5f}, {0, 0.5f},
          {58, 0}, {140, 40}, {0, 0.5f})
        .color = {1, 0.86f, 0.3f, 1};
    // Power control on the left edge.
    Image& track =
        image(s, "ShotPower", canvasObj, "power_track", {0, 0.5f}, {0, 0.5f}, {44, -40}, {56, 430});
    float power = view == "aim" ? 0.55f : 0.0f;
    Image& fill = image(s, "PowerFill", track.gameObject(), "power_fill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                        {34, 404});
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Vertical;
    fill.fillOrigin = 1;
    fill.setFillAmount(power);
    image(s, "PowerHandle", track.gameObject(), "power_handle", {0.5f, 1}, {0.5f, 1}, {0, -16 - 404 * power},
          {74, 32});
    // Spin indicator at the lower right.
    Image& spinSmall = image(s, "cueSpinBall", canvasObj, "spin_ball", {1, 0}, {1, 0}, {-70, 70}, {92, 92});
    spinSmall.gameObject().addComponent<Button>();
    image(s, "SpinDot", spinSmall.gameObject(), "spin_marker", {0.5f, 0.5f}, {0.5f, 0.5f},
          view == "spin" ? Vec2{-12, 20} : Vec2{0, 0}, {16, 16});
    // Message bubble under the prize.
    if (view == "table" || view == "aim" || view == "hand") {
        Image& bubble = image(s, "MessageBubble", canvasObj, "message_bubble", {0.5f, 0}, {0.5f, 0}, {0, 14},
                              {360, 64}, {0.5f, 0});
        std::string msg = view == "hand" ? "Ball in hand" : "It's your turn";
        label(s, "MessageText", bubble.gameObject(), msg, 24, TextAnchor::MiddleCenter, {0, 0}, {1, 1},
              {0, 8}, {-20, -16})
            .color = {0.12f, 0.12f, 0.14f, 1};
    }
    if (view == "spin") {
        Image& dark = image(s, "blackRect", canvasObj, "white", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        dark.color = {0, 0, 0, 0.62f};
        Image& big = image(s, "cueSpinBallBig", canvasObj, "spin_ball", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10},
                           {380, 380});
        image(s, "SpinKnob", big.gameObject(), "spin_marker", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, 82},
              {46, 46});
        label(s, "SpinHint", canvasObj, "Drag the red dot to set the spin", 22, TextAnchor::MiddleCenter,
              {0.5f, 0}, {0.5f, 0}, {0, 40}, {600, 40})
            .color = {1, 1, 1, 0.85f};
    }
    if (view == "pockets") {
        for (int n = 1; n <= 6; ++n) {
            Image& b = image(s, "PocketButton" + std::to_string(n), canvasObj,
                             n == 3 ? "pocket_marker" : "pocket_button", {0, 0}, {0, 0}, {0, 0}, {58, 58});
            b.gameObject().setTag("callPocket");
            b.gameObject().addComponent<Button>();
            Vec2 pc = table_art::pocketCenter(n);
            b.gameObject().addComponent<FollowWorldPoint>().world = {pc.x, pc.y, table_art::kBallDepth};
        }
        Image& bubble = image(s, "MessageBubble", canvasObj, "message_bubble", {0.5f, 0}, {0.5f, 0}, {0, 14},
                              {420, 64}, {0.5f, 0});
        label(s, "MessageText", bubble.gameObject(), "Call the pocket for the 8 ball", 22,
              TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {0, 8}, {-20, -16})
            .color = {0.12f, 0.12f, 0.14f, 1};
    }
    if (view == "potted") {
        Image& msg =
            image(s, "BallsMessage", canvasObj, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {420, 70});
        label(s, "BallsMessageText", msg.gameObject(), "Player 1: solids", 28, TextAnchor::MiddleCenter,
              {0, 0}, {1, 1}, {0, 0}, {0, 0});
    }
    if (view == "end") {
        Image& dark = image(s, "Dim", canvasObj, "white", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        dark.color = {0, 0, 0, 0.45f};
        image(s, "youWonMessage", canvasObj, "win_message", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {560, 175});
        label(s, "WinnerName", canvasObj, "Player 1 wins the frame", 30, TextAnchor::MiddleCenter,
              {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -90}, {600, 50})
            .bold = true;
    }
    Text& fps =
        label(s, "FPS", canvasObj, "", 16, TextAnchor::LowerLeft, {0, 0}, {0, 0}, {8, 6}, {120, 22}, {0, 0});
    fps.color = {1, 1, 1, 0.6f};
    fps.gameObject().addComponent<FpsCounter>();
}

LineRenderer& line(Scene& s, const std::string& name, Color c, float width) {
    GameObject& o = s.createObject(name);
    auto& lr = o.addComponent<LineRenderer>();
    lr.sortingLayerName = "tableLayer";
    lr.sortingOrder = 5;
    lr.setColor(c);
    lr.setWidth(width);
    return lr;
}

void addAimGuides(Scene& s, Vec3 cue, const std::vector<Vec3>& balls, float aimDeg, bool extraLines) {
    const float R = table_art::kBallRadius;
    Vec3 dir{std::cos(aimDeg * kPi / 180), std::sin(aimDeg * kPi / 180), 0};
    // The first ball the cue ball would meet: centres 2R apart along the aim.
    float best = 1e9f;
    int hit = -1;
    for (std::size_t i = 1; i < balls.size(); ++i) {
        Vec3 d = balls[i] - cue;
        float along = d.x * dir.x + d.y * dir.y;
        float off2 = d.x * d.x + d.y * d.y - along * along;
        if (along <= 0 || off2 > 4 * R * R) continue;
        float t = along - std::sqrt(4 * R * R - off2);
        if (t < best) {
            best = t;
            hit = static_cast<int>(i);
        }
    }
    if (hit < 0) return;
    Vec3 ghost = cue + dir * best;
    auto& aim = line(s, "Line", {1, 1, 1, 0.9f}, 0.035f);
    aim.setPositions({cue + dir * R, ghost - dir * (R * 0.95f)});
    // Ghost-ball circle: 21 points, radius 0.95 of the ball's.
    GameObject& circle = s.createObject("circle");
    circle.transform().setPosition(ghost);
    auto& cl = circle.addComponent<LineRenderer>();
    cl.useWorldSpace = false;
    cl.sortingLayerName = "tableLayer";
    cl.sortingOrder = 5;
    cl.setWidth(0.03f);
    cl.setColor({1, 1, 1, 0.95f});
    cl.setPositionCount(21);
    for (int i = 0; i <= 20; ++i) {
        float a = (20.0f + i * 18.0f) * kPi / 180;
        cl.setPosition(i, {std::sin(a) * R * 0.95f, std::cos(a) * R * 0.95f, 0});
    }
    if (!extraLines) return;
    Vec3 n = (balls[hit] - ghost).normalized();
    auto& path = line(s, "Line3", {1, 1, 1, 0.85f}, 0.03f);
    path.setPositions({balls[hit] + n * R, balls[hit] + n * 1.6f});
    Vec3 tangent{-n.y, n.x, 0};
    if (tangent.x * dir.x + tangent.y * dir.y < 0) tangent = -tangent;
    auto& defl = line(s, "Line2", {0.55f, 0.85f, 1.0f, 0.85f}, 0.03f);
    defl.setPositions({ghost + tangent * R, ghost + tangent * 1.1f});
}

}  // namespace

const std::vector<std::string>& showcaseViews() {
    static const std::vector<std::string> views{"table",   "aim",    "spin", "hand",
                                                "pockets", "potted", "end",  "break"};
    return views;
}

bool buildRenderShowcase(Scene& s, const std::string& view) {
    const auto& views = showcaseViews();
    if (std::find(views.begin(), views.end(), view) == views.end()) return false;
    registerGameArt();
    registerGameSounds();
    if (Engine* e = s.engine()) e->time().fixedDeltaTime = static_cast<float>(pt::kFixedStep);

    GameObject& camObj = s.createObject("Main Camera");
    camObj.transform().setPosition({table_art::kCenterX, table_art::kCenterY - 0.15f, -10});
    auto& cam = camObj.addComponent<Camera>();
    cam.background = {0.07f, 0.09f, 0.12f, 1};
    camObj.addComponent<CameraFit>();

    GameObject& table = s.createObject("Table");
    table.transform().setPosition({table_art::kCenterX, table_art::kCenterY, 0});
    auto& cloth = table.addComponent<SpriteRenderer>();
    cloth.sprite = sprite(clothSpriteName(0));
    cloth.sortingLayerName = "Background";
    // Balls: a seeded rack, moved into the view's situation.
    pt::BreakSetup setup = pt::seededBreak(7);
    std::array<Vec3, 16> pos;
    for (int i = 0; i < 16; ++i)
        pos[i] = {static_cast<float>(setup.positions[i].x), static_cast<float>(setup.positions[i].y),
                  table_art::kBallDepth};
    pos[0] = {-2.9f, -0.69f, table_art::kBallDepth};
    bool scattered =
        view == "aim" || view == "spin" || view == "pockets" || view == "potted" || view == "end";
    if (scattered) {
        // A game in progress: balls spread over the cloth, some potted (in the tray).
        const float spots[16][2] = {{-2.2f, -1.2f}, {1.1f, 0.4f},   {3.8f, -2.4f}, {-1.0f, 1.2f},
                                    {2.4f, -0.3f},  {-3.9f, 0.9f},  {4.4f, 1.1f},  {0.3f, -2.6f},
                                    {2.2f, -1.4f},  {-0.4f, -0.3f}, {3.1f, 0.9f},  {-4.3f, -2.5f},
                                    {1.6f, 1.5f},   {-2.8f, 1.4f},  {0.9f, -1.8f}, {4.7f, -0.9f}};
        for (int i = 0; i < 16; ++i) pos[i] = {spots[i][0], spots[i][1], table_art::kBallDepth};
        const int potted[] = {1, 3, 6, 10};
        int k = 0;
        for (int n : potted) pos[n] = {table_art::kTrayX, -3.55f + 0.33f * k++, 0.0f};
        if (view == "pockets" || view == "end") {
            int slot = 0;
            for (int n = 1; n <= 15; ++n)
                if (n != 8 && n != 11 && n != 13) pos[n] = {table_art::kTrayX, -3.55f + 0.33f * slot++, 0.0f};
            pos[8] = {4.4f, 1.2f, table_art::kBallDepth};
        }
        if (view == "end") pos[8] = {table_art::kTrayX, 1.3f, 0.0f};
    }
    GameObject& spawner = s.createObject("SpawnBalls");
    auto& sim = spawner.addComponent<ShowcaseTable>();
    for (int i = 0; i < 16; ++i) {
        GameObject& b = s.createObject(i == 0 ? "WhiteBall" : "Ball" + std::to_string(i));
        b.setTag(i == 0 ? "WhiteBall" : "Ball" + std::to_string(i));
        b.transform().setPosition(pos[i]);
        // Turn each ball a little so the pictures do not all face the camera alike.
        b.transform().setRotation(Quat::euler(20.0f * i - 40, 35.0f * i, 0));
        auto& br = b.addComponent<BallRenderer>();
        br.sprite = sprite(ballSpriteName(i));
        br.radius = table_art::kBallRadius;
        br.sortingLayerName = "tableLayer";
        br.sortingOrder = 2;
        GameObject& shadow = s.createObject("Shadow", &b);
        shadow.transform().setLocalPosition({0.035f, -0.05f, 0.1f});
        auto& sh = shadow.addComponent<SpriteRenderer>();
        sh.sprite = sprite("ball_shadow");
        sh.drawSize = {0.46f, 0.46f};
        sh.sortingLayerName = "tableLayer";
        sh.sortingOrder = 1;
        shadow.addComponent<RotationLock>();
        sim.balls.push_back(&b);
    }
    // The table's shared sounds; the rack's arrival plays as the table starts.
    GameObject& audio = s.createObject("audioController");
    for (const char* name : {"turn_start", "table_start", "foul", "frame_over"}) {
        auto& src = audio.addComponent<AudioSource>();
        src.clip = AudioClipRegistry::global().get(name);
        src.playOnAwake = std::string(name) == (view == "break" ? "" : "table_start");
    }
    if (view == "break") {
        auto& strike = spawner.addComponent<AudioSource>();
        strike.clip = AudioClipRegistry::global().get("cue_strike");
        strike.playOnAwake = true;
        std::array<Vec3, 16> start;
        for (int i = 0; i < 16; ++i)
            start[i] = {static_cast<float>(setup.positions[i].x), static_cast<float>(setup.positions[i].y),
                        0};
        sim.setUp(start);
        sim.strike(setup);
    }

    Vec3 cueBall = pos[0];
    std::vector<Vec3> ballPos(pos.begin(), pos.end());
    if (view == "aim" || view == "table" || view == "spin" || view == "potted") {
        float aim = 0.0f;
        if (view == "aim" || view == "spin") {
            // Aim at ball 9 with a cut.
            Vec3 d = ballPos[9] - cueBall;
            aim = std::atan2(d.y, d.x) * 180 / kPi + 6.0f;
        }
        GameObject& cue = s.createObject("Cue");
        float pull = view == "aim" ? 0.55f : 0.18f;
        Vec3 dir{std::cos(aim * kPi / 180), std::sin(aim * kPi / 180), 0};
        cue.transform().setPosition(cueBall - dir * (table_art::kBallRadius + 0.05f + pull));
        cue.transform().setRotation(Quat::angleAxis(aim, {0, 0, 1}));
        auto& cr = cue.addComponent<SpriteRenderer>();
        cr.sprite = sprite(cueSpriteName(view == "aim" ? 3 : 0));
        cr.sortingLayerName = "tableLayer";
        cr.sortingOrder = 10;
        if (view == "aim" || view == "spin") addAimGuides(s, cueBall, ballPos, aim, true);
    }
    if (view == "hand") {
        GameObject& area = s.createObject("PlacementArea");
        float x0 = -5.165136f, x1 = -2.735605f, y0 = -3.097622f, y1 = 1.804678f;
        area.transform().setPosition({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0});
        auto& ar = area.addComponent<SpriteRenderer>();
        ar.sprite = sprite("white");
        ar.color = {1, 1, 1, 0.10f};
        ar.drawSize = {x1 - x0, y1 - y0};
        ar.sortingLayerName = "tableLayer";
        auto& edge = area.addComponent<LineRenderer>();
        edge.loop = true;
        edge.setPositions({{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
        edge.setWidth(0.035f);
        edge.setColor({1, 1, 1, 0.75f});
        edge.sortingLayerName = "tableLayer";
        GameObject& hand = s.createObject("ballHand", sim.balls[0].get());
        auto& hr = hand.addComponent<SpriteRenderer>();
        hr.sprite = sprite("ball_hand");
        hr.sortingLayerName = "tableLayer";
        hr.sortingOrder = 3;
        hand.addComponent<RotationLock>();
        sim.balls[0]->transform().setPosition({-4.1f, -0.2f, table_art::kBallDepth});
    }
    addHud(s, view);
    return true;
}

}  // namespace game
