// SdlBackend: the game in a window. Opens an SDL2 window with an OpenGL ES 3.0 context (desktop GL 3.3
// core when ES is not offered), installs a GlRenderer on the engine, turns SDL events into the engine's
// input (the mouse is one touch, real touches keep their own ids, Escape and the Android back key are
// Key::Back, typed text goes to the focused input field), follows window resizes and background
// changes, asks the window to keep its back buffer so the renderer may draw only what changed, and
// feeds the audio mixer to the sound device. As a FrameDriver it runs whole frames for a
// caller with its own loop (the scenario runner). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_driver.h"
#include "engine/render/gl/gl_renderer.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Engine;

struct WindowConfig {
    std::string title = "Brimvale";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool audio = true;
};

class SdlBackend : public FrameDriver {
public:
    explicit SdlBackend(Engine& engine);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window, the GL context, the renderer and (when asked) the sound device. A missing
    // sound device only leaves the game silent; everything else is an error.
    bool open(const WindowConfig& config, std::string& error);

    // Applies pending window events and queues input on the engine; returns false once the window was
    // closed.
    bool pumpEvents();
    // Tops up the sound device's queue from the mixer (about 50 ms ahead).
    void pumpAudio();
    // Shows the frame the engine just rendered.
    void present();
    void setVsync(bool on);
    // Writes the last rendered frame as a PNG (before present(), or after runFrame()).
    bool screenshot(const std::filesystem::path& file, std::string& error) override;
    // One whole frame: shows the frame drawn before, reads the window's events, runs and draws the
    // engine's frame and feeds the sound device. The new frame is shown at the next call, so that
    // screenshot() in between reads exactly the frame just drawn.
    bool runFrame(float seconds) override;

    // The desktop's handler of `url` (a browser for web addresses); false (logged) when none took it.
    bool openUrl(const std::string& url);
    // Desktop full-screen of the window on or off.
    void setFullScreen(bool on);
    bool fullScreen() const;

    GlRenderer& renderer() { return renderer_; }
    bool usingGles() const { return gles_; }
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }

private:
    void handle(const SDL_Event& e);
    // Asks the window's surface to keep its back buffer across swaps and tells the renderer.
    void askToKeepBackBuffer();
    void resized();
    Vec2 toScreen(int windowX, int windowY) const;
    int touchId(std::int64_t finger);

    Engine& engine_;
    GlRenderer renderer_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::uint32_t audioDevice_ = 0;
    int audioRate_ = 44100;
    std::vector<float> audioBuffer_;
    bool gles_ = true;
    bool sdlStarted_ = false;
    bool mouseDown_ = false;
    int winW_ = 1280, winH_ = 720, drawW_ = 1280, drawH_ = 720;
    std::map<std::int64_t, int> fingers_;
    int nextTouchId_ = 1;
    bool closed_ = false;
    bool unshown_ = false;               // a frame was drawn by runFrame and not yet presented
    const void* swapSurface_ = nullptr;  // the surface askToKeepBackBuffer last asked
};

}  // namespace engine
