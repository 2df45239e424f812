/*
 * Plays a scenario by queuing touches in the table hands and running fixed-length frames until
 * they are used up. run keeps the caller's engine and driver, and play sets the match up, opens
 * the table and takes the actions in order. The match log is the way back: a listener collects its
 * lines, and the waiting actions look for an expected line after a remembered position. Once the
 * driver refuses a frame, stopped_ stays set, and the loops here end without asking for another.
 */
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

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
// Game time per frame, whatever the real frame rate, so a wait of 2 seconds is 120 frames on each
// machine.
constexpr float kFrame = 1.0f / 60.0f;
}  // namespace

ScenarioRunner::ScenarioRunner(Scenario scenario) : scenario_(std::move(scenario)) {}

// The hands hold a pointer to log_ and go first. The listener captures this, so it must leave the
// log before the members it writes to are destroyed; 0 means play() never added it.
ScenarioRunner::~ScenarioRunner() {
    hands_.reset();
    if (listener_ != 0) log_.removeListener(listener_);
}

void ScenarioRunner::frame() {
    if (stopped_) return;
    if (!frames_->runFrame(kFrame)) stopped_ = true;
}

void ScenarioRunner::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// The condition is tested before each frame, so one that already holds costs no frame, and once
// more after the last. The limit is rounded up: 0.5 seconds allows 30 frames.
bool ScenarioRunner::framesUntil(const std::function<bool()>& done, float seconds) {
    const int limit = static_cast<int>(std::ceil(seconds / kFrame));
    for (int i = 0; i < limit && !stopped_; ++i) {
        if (done()) return true;
        frame();
    }
    return done();
}

bool ScenarioRunner::runHands(const ScenarioAction& a) {
    while (!stopped_ && hands_->step()) frame();
    // The loop may have ended with steps still queued. play() tests stopped_ ahead of this result,
    // so the closed window is what gets reported.
    if (stopped_) hands_->reset();
    if (hands_->failed()) return fail(a, hands_->error());
    return true;
}

// Compares the text right after a line's first space, as a prefix. "clock timeout" can therefore
// span two words, and "frame" would also match a longer word beginning with it. Lines without a
// space do not count.
bool ScenarioRunner::sawSince(std::size_t from, const std::string& kind) const {
    for (std::size_t i = from; i < lines_.size(); ++i) {
        const std::string& l = lines_[i];
        const auto sp = l.find(' ');
        if (sp != std::string::npos && l.compare(sp + 1, kind.size(), kind) == 0) return true;
    }
    return false;
}

// Returns false so that callers can write return fail(...). The message starts with the scenario's
// name and the action's line, and replaces any earlier one.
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
    // Added before the scene is loaded, so that lines logged while the table opens are kept too.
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
    // An offline match pays nothing; an online one keeps the payout that restoreDefaults() left.
    gm.payoutCoins = scenario_.offline ? 0 : gm.payoutCoins;

    GameSceneOptions options;
    options.rackSeed = scenario_.seed;
    registerTableScenes(engine_->scenes(), options);
    // Logs each reported load as a "scene" line, which waitRest looks for after a finished frame
    // of play.
    engine_->scenes().setLoadListener([this](const std::string& name) { log_.emit("scene", name); });
    engine_->scenes().loadNow("GameScene");
    frames(2);
    hands_ = std::make_unique<TableHands>(*engine_, &log_);

    for (const ScenarioAction& a : scenario_.actions) {
        // A held touch is finished here, not at the end of its own action, so that action's
        // screenshot still shows the finger down or the selector open.
        finishHeld();
        const bool done = act(a);
        // A closed window starves the action of frames; that, not the action's own complaint, is why.
        if (stopped_) return fail(a, "the window was closed");
        if (!done) return false;
        if (!writeScreenshot(a)) return false;
    }
    // No further action follows the last one, so its held touch is finished here.
    finishHeld();
    log_.emit("end", "scenario=" + scenario_.name);
    return true;
}

void ScenarioRunner::finishHeld() {
    hands_->finishHeld();
    while (!stopped_ && hands_->step()) frame();
}

// Skipping counts as success, so a headless run goes through the same actions.
bool ScenarioRunner::writeScreenshot(const ScenarioAction& a) {
    if (a.screenshot.empty() || !screenshotDir_) return true;
    const std::filesystem::path file = *screenshotDir_ / a.screenshot;
    std::error_code ec;
    // Makes the folders of a nested name such as "break/1.png". Its error is not examined: if the
    // folder is missing, writing the picture is what reports it.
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
            // Rounded to the nearest frame, so 0 seconds runs none.
            frames(static_cast<int>(std::lround(a.seconds / kFrame)));
            return true;
        case ScenarioAction::Kind::Pause:
            // The frame after the change lets the game run once in the new state before a
            // screenshot or the next action.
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
    if (a.behindBall != 0)
        hands_->placeCueBallBehind(a.behindBall, a.pocket, a.gap, a.hold);
    else
        hands_->placeCueBall({a.x, a.y, 0.0f}, a.hold);
    return runHands(a);
}

bool ScenarioRunner::callPocket(const ScenarioAction& a) {
    hands_->callPocket(a.pocket);
    return runHands(a);
}

bool ScenarioRunner::aim(const ScenarioAction& a) {
    // Tests whether an angle was given, not its value, so 0 degrees is a valid aim.
    if (a.angle)
        hands_->aimAt(*a.angle);
    else
        hands_->aimAtBall(a.ball);
    return runHands(a);
}

bool ScenarioRunner::spin(const ScenarioAction& a) {
    hands_->spin({a.x, a.y}, a.hold);
    return runHands(a);
}

bool ScenarioRunner::shoot(const ScenarioAction& a) {
    hands_->shoot(a.strength);
    return runHands(a);
}

bool ScenarioRunner::waitRest(const ScenarioAction& a) {
    // Lines logged before this action do not count, so an earlier shot's judgement cannot end the
    // wait.
    const std::size_t from = lines_.size();
    if (!framesUntil([&] { return sawSince(from, "judgement") || sawSince(from, "frame"); }, a.seconds))
        return fail(a, "the shot did not end within " + MatchLog::num(a.seconds, 0) + " s");
    if (sawSince(from, "frame")) {
        // Gives the next scene up to 10 seconds to load. The result is ignored: the action
        // succeeds without a load as well.
        framesUntil([&] { return sawSince(from, "scene"); }, 10.0f);
        return true;
    }
    // Half a second more after the judgement before the next action.
    frames(30);
    return true;
}

bool ScenarioRunner::clockOut(const ScenarioAction& a) {
    // As in waitRest, a timeout logged earlier does not count; a clock must run out during this
    // action.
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

// The result of run is ignored, so the table also goes on being drawn after an action that failed.
int playForBench(const std::filesystem::path& file, engine::Engine& engine, engine::FrameDriver& frames) {
    Scenario::Result parsed = Scenario::load(file);
    if (!parsed) {
        std::cerr << "brimvale: malformed scenario: " << parsed.error << '\n';
        return 2;
    }
    ScenarioRunner runner(*parsed.scenario);
    // The bench's driver stops the scenario once its frames are timed: that stop is the bench's end.
    runner.run(engine, frames, {}, nullptr);
    // If run ended because the driver refused a frame, this asks it once more, so a driver must go
    // on refusing after its first refusal.
    while (frames.runFrame(kFrame)) {
    }
    return 0;
}

}  // namespace game
