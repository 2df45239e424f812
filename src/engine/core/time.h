// Time: the clocks of the frame loop. Written by the Engine, read by everyone (main thread).
// Game time advances by the frame delta times the time scale; real time is never scaled.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    double time = 0.0;       // game time in seconds, since start
    float deltaTime = 0.0f;  // scaled duration of this frame (the fixed step inside fixedUpdate)
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 1.0f / 240.0f;  // physics step; the table scene sets its own
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is treated as this long
    double fixedTime = 0.0;                // game time of the last fixed step
    double realtimeSinceStartup = 0.0;
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
