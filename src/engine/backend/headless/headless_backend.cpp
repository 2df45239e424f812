/*
 * Steps the engine by a fixed frame length and, when asked, paces the steps to a steady clock;
 * runFrame does one frame and run repeats it.
 */
#include "engine/backend/headless/headless_backend.h"

#include <chrono>
#include <thread>

#include "engine/core/engine.h"

namespace engine {

HeadlessBackend::HeadlessBackend(Engine& engine, float frameSeconds)
    : engine_(engine), frameSeconds_(frameSeconds) {}

std::uint64_t HeadlessBackend::run(std::uint64_t frames, bool realTime, const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds_));
    std::uint64_t ran = 0;
    while (ran < frames) {
        // Asked before each frame, so a condition that already holds gives 0 frames.
        if (stop && stop()) break;
        if (!runFrame(frameSeconds_)) break;
        ++ran;
        if (realTime) {
            // Adding to the planned time instead of the current time keeps late wake-ups from
            // piling up; after a slow frame the next ones do not sleep until the schedule is
            // caught up.
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
    return ran;
}

bool HeadlessBackend::runFrame(float seconds) {
    if (engine_.quitRequested()) return false;
    engine_.frame(seconds);
    return true;
}

bool HeadlessBackend::screenshot(const std::filesystem::path& file, std::string& error) {
    error = "no picture of " + file.string() + ": nothing is drawn headless";
    return false;
}

}  // namespace engine
