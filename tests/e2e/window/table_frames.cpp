/*
 * Lends this object to the scenario runner as its frame driver, so the test's hooks wrap each
 * frame the runner requests.
 */
#include "table_frames.h"

#include "game/scenario/scenario.h"
#include "game/scenario/scenario_runner.h"

namespace window_test {

bool TableFrames::play(engine::Engine& engine) {
    auto parsed = game::Scenario::load(std::string(BRIMVALE_SOURCE_DIR "/") + game::kBenchScenario);
    if (!parsed) return false;
    game::ScenarioRunner runner(*parsed.scenario);
    lines_ = &runner.lines();
    // Stopped by `after`, the runner reports the frames it was refused; that is the test's end.
    runner.run(engine, *this, {}, nullptr);
    // Copied because lines_ points into the local runner, which dies on return.
    played_ = runner.lines();
    lines_ = nullptr;
    engine.scenes().shutdown();
    return true;
}

bool TableFrames::logged(const std::string& kind) const {
    for (const std::string& line : lines_ ? *lines_ : played_) {
        const auto space = line.find(' ');
        // The kind is the second word and needs a space after it: in "7 shot strength=50", "shot "
        // is compared from index 2.
        if (space != std::string::npos && line.compare(space + 1, kind.size() + 1, kind + " ") == 0)
            return true;
    }
    return false;
}

bool TableFrames::runFrame(float seconds) {
    if (stopped_) return false;
    if (before) before(frames_);
    if (!backend_.runFrame(seconds)) return false;
    const int drawn = frames_++;
    // Refusal starts with the next call; this frame still counts.
    if (after && !after(drawn)) stopped_ = true;
    return true;
}

}  // namespace window_test
