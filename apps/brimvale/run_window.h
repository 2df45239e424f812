// runWindow: the game in an SDL window, on an engine the wiring opened in it. main() fills WindowOptions
// from the command line; the setup callback registers and loads the scenes (and may keep the
// WindowControl to take screenshots after scripted actions); a play callback (the scenario runner) may
// run the frames itself instead of the window's own loop. Returns the process exit code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Engine;
class FrameDriver;
}  // namespace engine

namespace brimvale::wiring {
class GameEngine;
}

// What the setup callback (a scenario runner, say) can ask of the running window.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    // Writes a PNG of the window after the current frame has been drawn.
    virtual void screenshotAfterThisFrame(const std::string& file) = 0;
};

struct WindowOptions {
    std::uint64_t frames = 0;       // 0: until the window is closed
    std::string screenshot;         // write a PNG of the window ...
    std::uint64_t afterFrames = 2;  // ... once this many frames have been drawn, then quit
    std::uint64_t benchFrames = 0;  // > 0: time this many frames the play callback runs, print the figures
    bool damageDrawing = true;      // draw only what changed when the window keeps its back buffer
    // Registers and loads the scenes; false stops the program (it has said why).
    std::function<bool(engine::Engine&, WindowControl&)> setup;
    // When set, runs after setup in place of the window's frame loop: it runs every frame through the
    // driver (which shows the frame before, reads the window's events and draws the new one) and
    // returns the exit code. The screenshot and frame options do not apply; with benchFrames the
    // driver times the frames after 30 warm-up ones and runs no more once benchFrames are timed.
    std::function<int(engine::Engine&, engine::FrameDriver&)> play;
};

// `game` was opened with GameEngine::window (with vsync off for the bench).
int runWindow(brimvale::wiring::GameEngine& game, const WindowOptions& options);
