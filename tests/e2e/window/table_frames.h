// The real table in a test's window: plays the bench's scenario (scenarios/bench_break.toml, a
// full-power break on table 0 that keeps balls running) on the test's engine, handing the test every
// frame: `before(i)` runs before frame i, `after(i)` once it is drawn (not yet shown) and says whether
// to go on. Main thread only; the engine needs its physics and UI pointer router set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/engine.h"
#include "engine/core/frame_driver.h"

namespace window_test {

class TableFrames : public engine::FrameDriver {
public:
    explicit TableFrames(engine::SdlBackend& backend) : backend_(backend) {}

    std::function<void(int)> before;
    std::function<bool(int)> after;

    // Plays the scenario until `after` says stop (or the scenario ends); false when the scenario
    // could not be read. The table's log lines so far are in lines().
    bool play(engine::Engine& engine);
    // The frames run so far.
    int frames() const { return frames_; }
    // True once the table has logged a line of this kind ("shot", "rest", ...).
    bool logged(const std::string& kind) const;

    bool runFrame(float seconds) override;
    bool screenshot(const std::filesystem::path& file, std::string& error) override {
        return backend_.screenshot(file, error);
    }

private:
    engine::SdlBackend& backend_;
    const std::vector<std::string>* lines_ = nullptr;  // the runner's, while it plays
    std::vector<std::string> played_;                  // its lines once it has played
    int frames_ = 0;
    bool stopped_ = false;
};

}  // namespace window_test
