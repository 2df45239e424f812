// FrameDriver: runs the engine one frame at a time for a caller that keeps its own loop (the scenario
// runner), so the same script plays on the headless backend's fixed clock or in the window, which
// shows each frame and reads its events in between. Implemented by the backends; main thread only.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Runs one frame lasting `seconds` of game time. False once the program must stop (the window was
    // closed or the engine was asked to quit); the frame is then not run.
    virtual bool runFrame(float seconds) = 0;
    // Writes the picture of the last frame run as a PNG; false with the reason when there is none
    // (headless) or it could not be written.
    virtual bool screenshot(const std::filesystem::path& file, std::string& error) = 0;
};

}  // namespace engine
