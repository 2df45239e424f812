// ScenarioRunner: plays a Scenario through the real table — the engine, the physics, the "GameScene"
// built in code — turning each action into touches and drags at screen points, and printing one line
// per game event (MatchLog's lines, format in docs/scenarios.md). Runs on the engine it is given
// (headless or in the window, built by the wiring), every frame through that engine's FrameDriver.
// Main thread only. runScenario is the entry the program's --scenario FILE calls.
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
#include "game/table/table_hands.h"

namespace engine {
class Engine;
class FrameDriver;
class GameObject;
}  // namespace engine

namespace game {

class ScenarioRunner {
public:
    explicit ScenarioRunner(Scenario scenario);
    ~ScenarioRunner();

    // Plays every action on the caller's engine (which has its physics and UI pointer router set and
    // outlives the runner), every frame run by `frames`; the lines also go to `out` as they happen
    // (nullptr: kept only). An action's screenshot is written by `frames` into `screenshotDir` after
    // the action's last frame; without a folder (headless: nothing is drawn) screenshots are skipped.
    // Returns true when the scenario ran to its end, false with error() when an action could not be
    // done.
    bool run(engine::Engine& engine, engine::FrameDriver& frames,
             const std::optional<std::filesystem::path>& screenshotDir, std::ostream* out);
    const std::vector<std::string>& lines() const { return lines_; }
    const std::string& error() const { return error_; }

private:
    bool play();
    void finishHeld();
    bool writeScreenshot(const ScenarioAction& a);
    void frame();
    void frames(int n);
    bool framesUntil(const std::function<bool()>& done, float seconds);
    // Runs the hands' queued steps, a frame between them; false with error() when they failed.
    bool runHands(const ScenarioAction& a);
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

    Scenario scenario_;
    // The match's room (no link: offline, the pause events are refused) and log, registered in
    // GameManager while the runner lives.
    MatchRoom room_;
    MatchLog log_;
    engine::Engine* engine_ = nullptr;
    engine::FrameDriver* frames_ = nullptr;
    std::optional<std::filesystem::path> screenshotDir_;  // empty: screenshots are skipped
    std::unique_ptr<TableHands> hands_;                   // the player's touches, once the table is open
    bool stopped_ = false;                                // the driver refused a frame (window closed)
    std::vector<std::string> lines_;
    std::ostream* out_ = nullptr;
    std::string error_;
    int listener_ = 0;
};

// Loads and plays `file` on the caller's engine through `frames` (see ScenarioRunner::run), printing
// the lines to standard output. Exit status: 0 when it ran to its end, 1 when an action could not be
// done, 2 (with the reason on standard error) for a malformed file.
int runScenario(const std::filesystem::path& file, engine::Engine& engine, engine::FrameDriver& frames,
                const std::optional<std::filesystem::path>& screenshotDir);
// The frame-cost bench's table: plays `file` on the caller's engine through `frames` until `frames`
// runs no more (the bench has timed its frames), printing nothing; should the scenario end first, the
// table goes on being drawn. 0, or 2 with the reason on standard error for a malformed file.
int playForBench(const std::filesystem::path& file, engine::Engine& engine, engine::FrameDriver& frames);
// The scenario the bench and the window tests draw, under the program's tree.
inline constexpr const char* kBenchScenario = "scenarios/bench_break.toml";

}  // namespace game
