// The offline table played with the mouse in a real window: SDL mouse events pushed into the window's
// queue go through the SDL backend, the UI router and the table's components exactly as a person's
// clicks and drags do. Each control must answer in the frame that reads the event.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/physics_runner.h"
#include "engine/core/scene.h"
#include "engine/render/font.h"
#include "engine/ui/ui_pointer_router.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/match/match_room.h"
#include "game/scenes/game_scene.h"
#include "game/table/ball_physics.h"
#include "game/table/cue_controller.h"
#include "game/table/spin_controller.h"
#include "x_server.h"

using engine::Vec2;
using engine::Vec3;

namespace {

struct GameWindow : ::testing::Test {
    // The match's room and log, declared first so that they outlive the engine's table.
    game::MatchRoom room;
    game::MatchLog log;
    std::unique_ptr<engine::PhysicsRunner> physics = game::BallPhysics::makeRunner();
    engine::Engine engine;
    std::unique_ptr<engine::SdlBackend> backend;
    std::unique_ptr<engine::UiPointerRouter> router;
    std::vector<std::string> lines;
    game::MatchLog::ListenerId listener = 0;

    void SetUp() override {
        std::string reason;
        if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
        backend = std::make_unique<engine::SdlBackend>(engine);
        engine::WindowConfig cfg;
        cfg.vsync = false;
        cfg.audio = false;
        std::string error;
        ASSERT_TRUE(backend->open(cfg, error)) << error;
        ASSERT_TRUE(engine::Font::ui().open(error)) << error;
        router = std::make_unique<engine::UiPointerRouter>(engine);
        engine.setPhysics(physics.get());
        listener = log.addListener([this](const std::string& l) { lines.push_back(l); });
        game::GameManager& gm = game::GameManager::Instance();
        gm.restoreDefaults();
        gm.matchRoom = &room;
        gm.matchLog = &log;
        gm.offlineMode = true;
        gm.roomOwner = true;
        gm.tableNumber = 0;
        gm.payoutCoins = 0;
        game::GameSceneOptions options;
        options.rackSeed = 7;
        game::registerTableScenes(engine.scenes(), options);
        ASSERT_TRUE(engine.scenes().loadNow("GameScene"));
    }
    void TearDown() override {
        if (listener != 0) log.removeListener(listener);
        router.reset();
        backend.reset();
    }

    // One frame; `draw` false skips the picture (waiting for balls to stop needs no pictures).
    void frame(bool draw = true) {
        backend->pumpEvents();
        engine.frame(1.0f / 60);
        if (draw) backend->present();
    }
    bool framesUntil(const std::function<bool()>& done, int limit, bool draw = true) {
        for (int i = 0; i < limit && !done(); ++i) frame(draw);
        return done();
    }
    engine::GameObject* find(const std::string& name) {
        for (auto* o : engine.scene().objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    // Window pixels (from the top-left corner) of a world point.
    SDL_Point pixelOf(Vec3 world) {
        const Vec2 s = engine::Camera::main(engine.scene())->worldToScreen(world);
        return {static_cast<int>(std::lround(s.x)),
                static_cast<int>(std::lround(static_cast<float>(backend->drawableHeight()) - s.y))};
    }
    void push(Uint32 type, SDL_Point p) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = p.x;
            e.motion.y = p.y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = p.x;
            e.button.y = p.y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
        frame();
    }
    void click(SDL_Point p) {
        push(SDL_MOUSEBUTTONDOWN, p);
        push(SDL_MOUSEBUTTONUP, p);
    }
    bool saw(const std::string& part, std::size_t from = 0) const {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(part) != std::string::npos) return true;
        return false;
    }
    game::CueController* cue() {
        engine::GameObject* white = find("WhiteBall");
        return white ? white->getComponent<game::CueController>() : nullptr;
    }
    bool readyToShoot() {
        game::CueController* c = cue();
        return c && c->cue && c->cue->activeInHierarchy() && c->canShowControllers && !c->ballsInMovement;
    }
    float cueAngle() { return cue()->cue->transform().rotation().zAngleDegrees(); }
    // Presses the power control's knob, pulls it down by `pull` world units and lets go.
    void pullPower(float pull) {
        const Vec3 knob = find("ShotPowerInd")->transform().position();
        push(SDL_MOUSEBUTTONDOWN, pixelOf(knob));
        for (int i = 1; i <= 8; ++i) push(SDL_MOUSEMOTION, pixelOf(knob - Vec3{0, pull * i / 8.0f, 0}));
        push(SDL_MOUSEBUTTONUP, pixelOf(knob - Vec3{0, pull, 0}));
    }
};

TEST_F(GameWindow, BreakCueBallInHandAimSpinAndShotWorkWithTheMouse) {
    ASSERT_TRUE(framesUntil([this] { return readyToShoot(); }, 240)) << "the cue never showed";

    // The break: the knob pulled past the end of the power control plays the strongest shot as soon
    // as it is let go.
    const Vec3 knob = find("ShotPowerInd")->transform().position();
    const float travel = knob.y - find("PosEnd")->transform().position().y;
    std::size_t mark = lines.size();
    pullPower(travel + 0.3f);
    frame();
    EXPECT_TRUE(saw("shot strength=50", mark)) << "no shot on the frame after the release";

    // The straight break of this rack pots nothing: player 2 has the cue ball in hand.
    ASSERT_TRUE(framesUntil([&] { return saw("judgement", mark); }, 60 * 30, false));
    ASSERT_TRUE(saw("judgement shooter=1 foul=none next=2 in_hand=yes", mark)) << lines.back();
    ASSERT_TRUE(framesUntil([this] { return readyToShoot(); }, 240));

    // Cue ball in hand: dragged across the table, it follows the pointer frame by frame.
    engine::GameObject* white = find("WhiteBall");
    const Vec3 from = white->transform().position();
    const Vec3 to{-3.0f, -1.5f, from.z};
    push(SDL_MOUSEBUTTONDOWN, pixelOf(from));
    for (int i = 1; i <= 12; ++i) {
        const Vec3 p = from + (to - from) * (static_cast<float>(i) / 12.0f);
        push(SDL_MOUSEMOTION, pixelOf(p));
        const Vec3 at = white->transform().position();
        EXPECT_LT(std::hypot(at.x - p.x, at.y - p.y), 0.05f) << "step " << i;
    }
    push(SDL_MOUSEBUTTONUP, pixelOf(to));
    frame();
    const Vec3 placed = white->transform().position();
    EXPECT_NEAR(placed.x, to.x, 0.05f);
    EXPECT_NEAR(placed.y, to.y, 0.05f);
    ASSERT_TRUE(framesUntil([this] { return readyToShoot(); }, 240));

    // Aiming: a drag beside the cue ball, away from every control, turns the cue. The cue takes the
    // finger's movement of one frame and turns in the next, then reads the finger again, so once the
    // drag is under way (the first two moves only locate the finger) a drag that moves every frame
    // turns the cue at least every second frame.
    SDL_Point finger = pixelOf(placed + Vec3{1.8f, 0.0f, 0.0f});
    push(SDL_MOUSEBUTTONDOWN, finger);
    for (int i = 0; i < 2; ++i) {
        finger.y -= 10;
        push(SDL_MOUSEMOTION, finger);
    }
    std::vector<float> angles{cueAngle()};
    for (int i = 0; i < 10; ++i) {
        finger.y -= 10;
        push(SDL_MOUSEMOTION, finger);
        angles.push_back(cueAngle());
    }
    push(SDL_MOUSEBUTTONUP, finger);
    frame();
    for (std::size_t i = 2; i < angles.size(); ++i)
        EXPECT_GT(std::fabs(angles[i] - angles[i - 2]), 0.01f)
            << "the cue stood still for two frames at " << i;
    EXPECT_GT(std::fabs(angles.back() - angles.front()), 1.0f);

    // Spin: a click on the small spin ball opens the selector, a drag moves its marker off centre and
    // a click on the background closes it again.
    engine::GameObject* small = find("CueSpinSmall");
    engine::GameObject* big = find("cueSpinBallBig");
    engine::GameObject* marker = find("Circle1");
    ASSERT_TRUE(small && big && marker);
    click(pixelOf(small->transform().position()));
    ASSERT_TRUE(framesUntil([big] { return big->activeInHierarchy(); }, 30)) << "the selector did not open";
    for (int i = 0; i < 15; ++i) frame();
    const Vec3 centre = marker->transform().position();
    push(SDL_MOUSEBUTTONDOWN, pixelOf(centre));
    for (int i = 1; i <= 6; ++i) push(SDL_MOUSEMOTION, pixelOf(centre + Vec3{0.1f * i, -0.1f * i, 0.0f}));
    push(SDL_MOUSEBUTTONUP, pixelOf(centre + Vec3{0.6f, -0.6f, 0.0f}));
    const Vec3 offset = cue()->spinController()->markerOffset();
    EXPECT_GT(offset.x, 0.3f);
    EXPECT_LT(offset.y, -0.3f);
    click(pixelOf(big->transform().position() + Vec3{-4.5f, -2.5f, 0.0f}));
    EXPECT_TRUE(framesUntil([big] { return !big->activeInHierarchy(); }, 30)) << "the selector stayed open";

    // A half pull plays a medium shot with the chosen spin.
    ASSERT_TRUE(framesUntil([this] { return readyToShoot(); }, 240));
    mark = lines.size();
    pullPower(travel * 0.41f);
    frame();
    EXPECT_TRUE(saw("shot strength=20 ", mark)) << (lines.size() > mark ? lines.back() : "no line");
    EXPECT_FALSE(saw("spin=(0.00,0.00)", mark));
}

}  // namespace
