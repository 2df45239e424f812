// ScenarioRunner: plays a Scenario through the real table — the engine, the physics, the "GameScene"
// built in code — turning each action into touches and drags at screen points, and printing one line
// per game event (MatchLog's lines, format in docs/scenarios.md). Headless on its own engine, or in the
// window on the program's engine, every frame run through a FrameDriver. Main thread only.
// runScenario is the entry the program's --headless --scenario FILE calls.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "game/match/match_log.h"
#include "game/match/match_room.h"
#include "game/scenario/scenario.h"

namespace engine {
class Engine;
class FrameDriver;
class HeadlessBackend;
class PhysicsRunner;
class GameObject;
class UiPointerRouter;
}  // namespace engine

namespace game {

class ScenarioRunner {
public:
    explicit ScenarioRunner(Scenario scenario);
    ~ScenarioRunner();

    // Plays every action headless, on an engine of its own; the lines also go to `out` as they happen
    // (nullptr: kept only). Returns true when the scenario ran to its end, false with error() when an
    // action could not be done. Actions' screenshots are skipped: nothing is drawn.
    bool run(std::ostream* out);
    // The same on the caller's engine (which has its physics and UI pointer router set and outlives
    // the runner), every frame run by `frames`: the window, which draws it. An action's screenshot is
    // written by `frames` into `screenshotDir` after the action's last frame.
    bool run(engine::Engine& engine, engine::FrameDriver& frames, const std::filesystem::path& screenshotDir,
             std::ostream* out);
    const std::vector<std::string>& lines() const { return lines_; }
    const std::string& error() const { return error_; }

private:
    bool play();
    void finishHeld();
    bool writeScreenshot(const ScenarioAction& a);
    void frame();
    void frames(int n);
    bool framesUntil(const std::function<bool()>& done, float seconds);
    engine::Vec2 screenOf(engine::Vec3 world) const;
    void down(engine::Vec2 p);
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    void tap(engine::Vec2 p);
    void drag(engine::Vec2 from, engine::Vec2 to, int steps);
    bool sawSince(std::size_t from, const std::string& kind) const;

    bool act(const ScenarioAction& a);
    bool placeCueBall(const ScenarioAction& a);
    bool callPocket(const ScenarioAction& a);
    bool aim(const ScenarioAction& a);
    bool spin(const ScenarioAction& a);
    bool shoot(const ScenarioAction& a);
    bool waitRest(const ScenarioAction& a);
    bool clockOut(const ScenarioAction& a);
    bool fail(const ScenarioAction& a, const std::string& why);
    engine::GameObject* find(const std::string& name) const;

    Scenario scenario_;
    // The match's room (no link: offline, the pause events are refused) and log, registered in
    // GameManager while the runner lives; declared first so that they outlive the runner's own engine.
    MatchRoom room_;
    MatchLog log_;
    // Headless: the runner's own engine, physics, UI router and clock.
    std::unique_ptr<engine::Engine> ownEngine_;
    std::unique_ptr<engine::PhysicsRunner> physics_;
    std::unique_ptr<engine::UiPointerRouter> ui_;
    std::unique_ptr<engine::HeadlessBackend> headless_;
    engine::Engine* engine_ = nullptr;
    engine::FrameDriver* frames_ = nullptr;
    std::optional<std::filesystem::path> screenshotDir_;  // empty: screenshots are skipped
    std::function<void()> held_;                          // the last step of a held action, still to do
    bool stopped_ = false;                                // the driver refused a frame (window closed)
    std::vector<std::string> lines_;
    std::ostream* out_ = nullptr;
    std::string error_;
    int listener_ = 0;
};

// Loads and plays `file` headless, printing the lines to standard output. Exit status: 0 when it ran to
// its end, 1 when an action could not be done, 2 (with the reason on standard error) for a malformed
// file.
int runScenario(const std::filesystem::path& file);
// The same on the caller's engine through `frames` (see ScenarioRunner::run), writing the actions'
// screenshots into `screenshotDir`.
int runScenario(const std::filesystem::path& file, engine::Engine& engine, engine::FrameDriver& frames,
                const std::filesystem::path& screenshotDir);
// The frame-cost bench's table: plays `file` on the caller's engine through `frames` until `frames`
// runs no more (the bench has timed its frames), printing nothing; should the scenario end first, the
// table goes on being drawn. 0, or 2 with the reason on standard error for a malformed file.
int playForBench(const std::filesystem::path& file, engine::Engine& engine, engine::FrameDriver& frames);
// The scenario the bench and the window tests draw, under the program's tree.
inline constexpr const char* kBenchScenario = "scenarios/bench_break.toml";

}  // namespace game
