// HeadlessBackend: runs the engine without a window or GPU on a fixed clock: every frame lasts exactly
// `frameSeconds` of game time, run as fast as possible or paced to the wall clock. Input comes from
// whoever queues it on the engine (tests, the scenario runner, bots).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/frame_driver.h"

namespace engine {

class Engine;

class HeadlessBackend : public FrameDriver {
public:
    explicit HeadlessBackend(Engine& engine, float frameSeconds = 1.0f / 60.0f);

    // Runs up to `frames` frames (stops early when the engine is asked to quit or `stop` returns true).
    // Returns the number of frames run.
    std::uint64_t run(std::uint64_t frames, bool realTime = false, const std::function<bool()>& stop = {});
    float frameSeconds() const { return frameSeconds_; }

    bool runFrame(float seconds) override;
    // Always false: nothing is drawn headless.
    bool screenshot(const std::filesystem::path& file, std::string& error) override;

private:
    Engine& engine_;
    float frameSeconds_;
};

}  // namespace engine
