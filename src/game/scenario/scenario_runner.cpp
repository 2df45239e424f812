#include "game/scenario/scenario_runner.h"

#include <cmath>
#include <iostream>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/frame_driver.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/scenes/game_scene.h"
#include "game/table/call_pocket_button_controller.h"
#include "game/table/cue_controller.h"
#include "game/table/shot_power_script.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
float wrapDegrees(float d) {
    while (d > 180.0f) d -= 360.0f;
    while (d <= -180.0f) d += 360.0f;
    return d;
}
}  // namespace

ScenarioRunner::ScenarioRunner(Scenario scenario) : scenario_(std::move(scenario)) {}

ScenarioRunner::~ScenarioRunner() {
    if (listener_ != 0) log_.removeListener(listener_);
}

void ScenarioRunner::frame() {
    if (stopped_) return;
    if (!frames_->runFrame(kFrame)) stopped_ = true;
}

void ScenarioRunner::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

bool ScenarioRunner::framesUntil(const std::function<bool()>& done, float seconds) {
    const int limit = static_cast<int>(std::ceil(seconds / kFrame));
    for (int i = 0; i < limit && !stopped_; ++i) {
        if (done()) return true;
        frame();
    }
    return done();
}

engine::GameObject* ScenarioRunner::find(const std::string& name) const {
    for (auto* o : engine_->scene().objects())
        if (o->name() == name) return o;
    return nullptr;
}

Vec2 ScenarioRunner::screenOf(Vec3 world) const {
    engine::Camera* cam = engine::Camera::main(engine_->scene());
    return cam ? cam->worldToScreen(world) : Vec2{};
}

void ScenarioRunner::down(Vec2 p) {
    engine_->input().queueDown(1, p);
    frame();
}
void ScenarioRunner::move(Vec2 p) {
    engine_->input().queueMove(1, p);
    frame();
}
void ScenarioRunner::up(Vec2 p) {
    engine_->input().queueUp(1, p);
    frame();
}
void ScenarioRunner::tap(Vec2 p) {
    down(p);
    up(p);
}
void ScenarioRunner::drag(Vec2 from, Vec2 to, int steps) {
    down(from);
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    up(to);
}

bool ScenarioRunner::sawSince(std::size_t from, const std::string& kind) const {
    for (std::size_t i = from; i < lines_.size(); ++i) {
        const std::string& l = lines_[i];
        const auto sp = l.find(' ');
        if (sp != std::string::npos && l.compare(sp + 1, kind.size(), kind) == 0) return true;
    }
    return false;
}

bool ScenarioRunner::fail(const ScenarioAction& a, const std::string& why) {
    error_ = scenario_.name + ":" + std::to_string(a.line) + ": " + Scenario::kindName(a.kind) + ": " + why;
    return false;
}

bool ScenarioRunner::run(engine::Engine& engine, engine::FrameDriver& frames,
                         const std::optional<std::filesystem::path>& screenshotDir, std::ostream* out) {
    out_ = out;
    engine_ = &engine;
    frames_ = &frames;
    screenshotDir_ = screenshotDir;
    return play();
}

bool ScenarioRunner::play() {
    listener_ = log_.addListener([this](const std::string& line) {
        lines_.push_back(line);
        if (out_) *out_ << line << '\n';
    });
    GameManager& gm = GameManager::Instance();
    gm.restoreDefaults();
    gm.matchRoom = &room_;
    gm.matchLog = &log_;
    // What the menu's table choice sets before the table opens.
    gm.offlineMode = scenario_.offline;
    gm.roomOwner = true;
    gm.tableNumber = scenario_.table;
    gm.payoutCoins = scenario_.offline ? 0 : gm.payoutCoins;

    GameSceneOptions options;
    options.rackSeed = scenario_.seed;
    registerTableScenes(engine_->scenes(), options);
    engine_->scenes().setLoadListener([this](const std::string& name) { log_.emit("scene", name); });
    engine_->scenes().loadNow("GameScene");
    frames(2);

    for (const ScenarioAction& a : scenario_.actions) {
        finishHeld();
        const bool done = act(a);
        // A closed window starves the action of frames; that, not the action's own complaint, is why.
        if (stopped_) return fail(a, "the window was closed");
        if (!done) return false;
        if (!writeScreenshot(a)) return false;
    }
    finishHeld();
    log_.emit("end", "scenario=" + scenario_.name);
    return true;
}

void ScenarioRunner::finishHeld() {
    if (!held_) return;
    auto step = std::move(held_);
    held_ = nullptr;
    step();
}

bool ScenarioRunner::writeScreenshot(const ScenarioAction& a) {
    if (a.screenshot.empty() || !screenshotDir_) return true;
    const std::filesystem::path file = *screenshotDir_ / a.screenshot;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (!frames_->screenshot(file, error)) return fail(a, "screenshot " + file.string() + ": " + error);
    engine::log().info("screenshot written: {}", file.string());
    return true;
}

bool ScenarioRunner::act(const ScenarioAction& a) {
    switch (a.kind) {
        case ScenarioAction::Kind::PlaceCueBall:
            return placeCueBall(a);
        case ScenarioAction::Kind::CallPocket:
            return callPocket(a);
        case ScenarioAction::Kind::Aim:
            return aim(a);
        case ScenarioAction::Kind::Spin:
            return spin(a);
        case ScenarioAction::Kind::Shoot:
            return shoot(a);
        case ScenarioAction::Kind::WaitRest:
            return waitRest(a);
        case ScenarioAction::Kind::Wait:
            frames(static_cast<int>(std::lround(a.seconds / kFrame)));
            return true;
        case ScenarioAction::Kind::Pause:
            engine_->setApplicationPaused(true);
            frame();
            return true;
        case ScenarioAction::Kind::Resume:
            engine_->setApplicationPaused(false);
            frame();
            return true;
        case ScenarioAction::Kind::ClockOut:
            return clockOut(a);
    }
    return true;
}

bool ScenarioRunner::placeCueBall(const ScenarioAction& a) {
    engine::GameObject* white = find("WhiteBall");
    if (white == nullptr || !white->activeInHierarchy()) return fail(a, "the cue ball is not on the table");
    if (!GameManager::Instance().hasCueInHand) return fail(a, "the cue ball is not in hand");
    const Vec3 from = white->transform().position();
    Vec3 to{a.x, a.y, from.z};
    if (a.behindBall != 0) {
        engine::GameObject* ball = find("Ball" + std::to_string(a.behindBall));
        engine::GameObject* pocket = find("PocketMouth" + std::to_string(a.pocket));
        if (ball == nullptr || !ball->activeInHierarchy() || pocket == nullptr)
            return fail(a, "ball " + std::to_string(a.behindBall) + " is not on the table");
        const Vec3 b = ball->transform().position();
        const Vec3 u = (pocket->transform().position() - b);
        const Vec3 dir = Vec3{u.x, u.y, 0.0f}.normalized();
        to = {b.x - dir.x * a.gap, b.y - dir.y * a.gap, from.z};
    }
    const Vec2 start = screenOf(from), end = screenOf(to);
    down(start);
    for (int i = 1; i <= 12; ++i) move(start + (end - start) * (static_cast<float>(i) / 12.0f));
    auto lift = [this, end] {
        up(end);
        frames(2);
    };
    if (a.hold)
        held_ = lift;
    else
        lift();
    return true;
}

bool ScenarioRunner::callPocket(const ScenarioAction& a) {
    for (auto* o : engine_->scene().objects()) {
        auto* b = o->getComponent<CallPocketButtonController>();
        if (b == nullptr || b->potNumber != a.pocket) continue;
        if (!framesUntil([o] { return o->activeInHierarchy(); }, 2.0f))
            return fail(a, "the table is not asking for a pocket");
        tap(screenOf(o->transform().position()));
        frames(2);
        return true;
    }
    return fail(a, "no pocket button " + std::to_string(a.pocket));
}

bool ScenarioRunner::aim(const ScenarioAction& a) {
    engine::GameObject* white = find("WhiteBall");
    auto* cue = white ? white->getComponent<CueController>() : nullptr;
    if (cue == nullptr || !cue->cue) return fail(a, "no cue on the table");
    // The cue is shown a quarter second after a turn starts.
    if (!framesUntil([cue] { return cue->cue->activeInHierarchy() && cue->canShowControllers; }, 3.0f))
        return fail(a, "the cue is not shown (a pocket call may be pending)");
    const Vec3 ball = white->transform().position();
    float target = a.angle.value_or(0.0f);
    if (!a.angle) {
        engine::GameObject* b = find("Ball" + std::to_string(a.ball));
        if (b == nullptr || !b->activeInHierarchy())
            return fail(a, "ball " + std::to_string(a.ball) + " is not on the table");
        const Vec3 d = b->transform().position() - ball;
        target = std::atan2(d.y, d.x) * 57.2957795f;
    }
    // A finger beside the cue ball, moved up or down: right of the ball turns the cue one way, left the
    // other.
    const bool right = ball.x < 3.0f;
    Vec2 finger = screenOf(ball + Vec3{right ? 1.8f : -1.8f, 0.0f, 0.0f});
    down(finger);
    frames(3);
    // One small move every frame: the cue turns by the movement of the frames its rotation step reads.
    for (int i = 0; i < 6000; ++i) {
        const float diff = wrapDegrees(target - cue->cue->transform().rotation().zAngleDegrees());
        if (std::fabs(diff) < 0.02f) break;
        const float ad = std::fabs(diff);
        const float pixels = ad > 30.0f ? 40.0f : ad > 8.0f ? 10.0f : ad > 1.0f ? 2.0f : 1.0f;
        const float dir = (diff > 0 ? 1.0f : -1.0f) * (right ? 1.0f : -1.0f);
        finger.y += dir * pixels;
        if (finger.y < 20.0f || finger.y > engine_->screenSize().y - 20.0f) {
            up(finger);
            finger.y = engine_->screenSize().y / 2;
            down(finger);
            frames(3);
            continue;
        }
        move(finger);
    }
    up(finger);
    frames(2);
    const float diff = wrapDegrees(target - cue->cue->transform().rotation().zAngleDegrees());
    if (std::fabs(diff) >= 0.05f) return fail(a, "could not turn the cue to " + MatchLog::num(target));
    log_.emit("aim", "angle=" + MatchLog::num(cue->cue->transform().rotation().zAngleDegrees(), 2));
    return true;
}

bool ScenarioRunner::spin(const ScenarioAction& a) {
    engine::GameObject* small = find("CueSpinSmall");
    engine::GameObject* big = find("cueSpinBallBig");
    engine::GameObject* circle1 = find("Circle1");
    if (!small || !big || !circle1) return fail(a, "no spin selector on the table");
    tap(screenOf(small->transform().position()));
    frames(15);
    if (!big->activeInHierarchy()) return fail(a, "the spin selector did not open");
    // From wherever the marker is to the offset from the enlarged ball's centre.
    const Vec3 centre = big->transform().position();
    drag(screenOf(circle1->transform().position()), screenOf(centre + Vec3{a.x, a.y, 0.0f}), 10);
    // Close it with a tap on the darkened background, away from the enlarged ball.
    auto close = [this, centre] {
        tap(screenOf(centre + Vec3{-4.5f, -2.5f, 0.0f}));
        frames(15);
    };
    if (a.hold)
        held_ = close;
    else
        close();
    return true;
}

bool ScenarioRunner::shoot(const ScenarioAction& a) {
    engine::GameObject* knob = find("ShotPowerInd");
    engine::GameObject* end = find("PosEnd");
    auto* power = knob ? knob->getComponent<ShotPowerScript>() : nullptr;
    if (!power || !end) return fail(a, "no power control on the table");
    engine::GameObject* white = find("WhiteBall");
    auto* cue = white ? white->getComponent<CueController>() : nullptr;
    if (!framesUntil(
            [cue] { return cue && cue->cue && cue->cue->activeInHierarchy() && !cue->ballsInMovement; },
            3.0f))
        return fail(a, "the table is not ready for a shot");
    const Vec3 rest = knob->transform().position();
    const float travel = rest.y - end->transform().position().y;
    // Half a strength step past the wanted one, so the truncation lands on it; 50 pulls past the end.
    const float pull =
        a.strength >= 50 ? travel + 0.3f : travel * (static_cast<float>(a.strength) + 0.5f) / 50.0f;
    drag(screenOf(rest), screenOf(rest - Vec3{0.0f, pull, 0.0f}), 8);
    if (!framesUntil([cue] { return cue->ballsInMovement || !cue->shouldShot; }, 1.0f))
        return fail(a, "the shot was not played");
    return true;
}

bool ScenarioRunner::waitRest(const ScenarioAction& a) {
    const std::size_t from = lines_.size();
    if (!framesUntil([&] { return sawSince(from, "judgement") || sawSince(from, "frame"); }, a.seconds))
        return fail(a, "the shot did not end within " + MatchLog::num(a.seconds, 0) + " s");
    if (sawSince(from, "frame")) {
        framesUntil([&] { return sawSince(from, "scene"); }, 10.0f);
        return true;
    }
    frames(30);
    return true;
}

bool ScenarioRunner::clockOut(const ScenarioAction& a) {
    const std::size_t from = lines_.size();
    if (!framesUntil([&] { return sawSince(from, "clock timeout"); }, a.seconds))
        return fail(a, "no turn clock ran out within " + MatchLog::num(a.seconds, 0) + " s");
    frames(30);
    return true;
}

int runScenario(const std::filesystem::path& file, engine::Engine& engine, engine::FrameDriver& frames,
                const std::optional<std::filesystem::path>& screenshotDir) {
    Scenario::Result parsed = Scenario::load(file);
    if (!parsed) {
        std::cerr << "brimvale: malformed scenario: " << parsed.error << '\n';
        return 2;
    }
    ScenarioRunner runner(*parsed.scenario);
    if (!runner.run(engine, frames, screenshotDir, &std::cout)) {
        std::cerr << "brimvale: scenario stopped: " << runner.error() << '\n';
        return 1;
    }
    return 0;
}

int playForBench(const std::filesystem::path& file, engine::Engine& engine, engine::FrameDriver& frames) {
    Scenario::Result parsed = Scenario::load(file);
    if (!parsed) {
        std::cerr << "brimvale: malformed scenario: " << parsed.error << '\n';
        return 2;
    }
    ScenarioRunner runner(*parsed.scenario);
    // The bench's driver stops the scenario once its frames are timed: that stop is the bench's end.
    runner.run(engine, frames, {}, nullptr);
    while (frames.runFrame(kFrame)) {
    }
    return 0;
}

}  // namespace game
