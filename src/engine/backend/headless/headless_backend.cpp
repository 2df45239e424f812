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
    while (ran < frames && !engine_.quitRequested()) {
        if (stop && stop()) break;
        engine_.frame(frameSeconds_);
        ++ran;
        if (realTime) {
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
    return ran;
}

}  // namespace engine
