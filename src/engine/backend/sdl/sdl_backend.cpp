/*
 * Runs the engine in an SDL window: it makes the GL context, turns SDL events into engine input
 * and feeds mixed sound to the device. open must succeed before runFrame is called, since the
 * frame path uses the window without checking it. Each runFrame shows the picture left by the one
 * before, handles events, steps the engine, tops up the sound queue and marks the new picture as
 * not yet shown. Whether the back buffer survives a swap belongs to the current surface, so it is
 * asked again when that surface changes.
 */
#include "engine/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/audio/audio_mixer.h"
#include "engine/backend/sdl/egl_swap.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/png_writer.h"

namespace engine {

namespace {
// Must differ from the ids touchId hands out, or the mouse and a finger would be taken for the
// same touch.
constexpr int kMouseTouchId = 0;
void* loadGl(const char* name) {
    return SDL_GL_GetProcAddress(name);
}
}  // namespace

SdlBackend::SdlBackend(Engine& engine) : engine_(engine) {}

// Undoes open in an order that matters: the mixer's output goes off before the device closes, the
// engine lets go of the renderer before the context dies, and the context goes before its window.
// Each handle is tested first, so this also works after an open that failed halfway.
SdlBackend::~SdlBackend() {
    if (audioDevice_) {
        AudioMixer::global().setOutputActive(false);
        SDL_CloseAudioDevice(audioDevice_);
    }
    engine_.setRenderer(nullptr);
    // The renderer's GL objects go with the context.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

bool SdlBackend::open(const WindowConfig& cfg, std::string& error) {
    // The mouse stands in for one finger on the desktop; real touches must not arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android deliver the back button as a key, which handle turns into Key::Back, instead
    // of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Mesa's software rasteriser (llvmpipe) starts a thread per core. A frame that redraws only what
    // changed covers a few percent of the window, and waking and joining fifteen threads for it costs
    // more than the drawing; two keep a whole frame (the first, a resize) parallel. Other drivers ignore
    // the variable, and a value the user set wins.
    setenv("LP_NUM_THREADS", "2", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the window system: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    struct Attempt {
        bool gles;
        int major, minor;
    };
    std::string failures;
    // Tries GLES 3.0, then GL 3.3 core, and returns with window_ and context_ set at the first
    // success. Each try makes its own window, because SDL applies the GL attributes when the
    // window is created. After two failures both pointers are null and the reasons have gathered
    // in failures.
    auto makeContext = [&] {
        for (Attempt a : {Attempt{true, 3, 0}, Attempt{false, 3, 3}}) {
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                                a.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
            // Nothing is depth-tested or stenciled; without those buffers a software rasteriser can
            // also skip what an opaque draw covers and take its fast paths.
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
            window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       cfg.width, cfg.height, flags);
            if (!window_) {
                failures += std::string(" window: ") + SDL_GetError() + ";";
                continue;
            }
            context_ = SDL_GL_CreateContext(window_);
            if (context_) {
                gles_ = a.gles;
                return;
            }
            failures += std::string(a.gles ? " GLES 3.0: " : " GL 3.3 core: ") + SDL_GetError() + ";";
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    };
    // EGL first, also under X11 (where SDL would take GLX): only EGL promises to keep the back buffer
    // across swaps, which lets the renderer redraw only what changed. Without it, GLX as before.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    makeContext();
    if (!context_) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        makeContext();
    }
    if (!context_) {
        error = "no OpenGL ES 3.0 or GL 3.3 context could be made:" + failures;
        return false;
    }
    // The context must be current for what follows: the swap interval, the renderer's start-up and
    // the question to EGL all act on the current context or surface.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    setVsync(cfg.vsync);
    if (!renderer_.init(&loadGl, gles_, error)) return false;
    askToKeepBackBuffer();
    // Sets the viewport and screen size before the engine is given the renderer, so its first
    // frame has real sizes.
    resized();
    engine_.setRenderer(&renderer_);
    SDL_StartTextInput();

    // Sound is optional: a failure here is logged and open still returns true.
    if (cfg.audio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log().warn("no sound: {}", SDL_GetError());
        } else {
            SDL_AudioSpec want{}, have{};
            want.freq = 44100;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = 512;
            // No callback is set, so the device plays what pumpAudio queues. The last argument, 0,
            // allows no change of format: SDL converts if the hardware differs, and pumpAudio can
            // count on stereo floats.
            audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (!audioDevice_) {
                log().warn("no sound device: {}", SDL_GetError());
            } else {
                audioRate_ = have.freq;
                // SDL opens a device paused; 0 sets it running.
                SDL_PauseAudioDevice(audioDevice_, 0);
                AudioMixer::global().setOutputActive(true);
            }
        }
    }
    return true;
}

void SdlBackend::askToKeepBackBuffer() {
    std::string why;
    bool kept = keepBackBufferOnSwap(why);
    if (kept)
        log().info("the window keeps its back buffer across swaps: only what changed is drawn");
    else
        log().info("every frame is drawn in full: {}", why);
    renderer_.setBackBufferKept(kept);
    // Remembered so that pumpEvents can tell when the surface has been replaced and the question
    // must be asked again.
    swapSurface_ = currentSwapSurface();
}

void SdlBackend::setVsync(bool on) {
    // A refusal is logged when turning it on; the program runs on without it.
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) log().info("vertical sync is not available");
}

// Two sizes are kept because they differ on high-density screens: window points, in which mouse
// events arrive, and drawable pixels, in which the renderer and the engine work.
void SdlBackend::resized() {
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    renderer_.setViewport(drawW_, drawH_);
    engine_.setScreenSize({static_cast<float>(drawW_), static_cast<float>(drawH_)});
}

Vec2 SdlBackend::toScreen(int x, int y) const {
    // Window points, Y down, to drawable pixels from the bottom-left.
    float sx = winW_ > 0 ? static_cast<float>(drawW_) / winW_ : 1.0f;
    float sy = winH_ > 0 ? static_cast<float>(drawH_) / winH_ : 1.0f;
    // The half aims at the middle of the point. With a window 100 high and a drawable 200 high, sy
    // is 2, and y = 0 gives 200 - 1 = 199, just below the top edge.
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(drawH_) - (static_cast<float>(y) + 0.5f) * sy};
}

// Maps SDL's 64-bit finger id to a small number given out when the finger is first seen. The entry
// lasts until handle sees the finger lift, so a finger that comes down again gets a new number.
int SdlBackend::touchId(std::int64_t finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    return fingers_[finger] = nextTouchId_++;
}

bool SdlBackend::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // The window's surface was made anew: what it keeps is not known.
    if (currentSwapSurface() != swapSurface_) askToKeepBackBuffer();
    return !closed_;
}

void SdlBackend::handle(const SDL_Event& e) {
    Input& in = engine_.input();
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            // closed_ ends the loop through pumpEvents, and the engine is told as well so that
            // code asking it about quitting sees the same answer.
            engine_.quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    resized();
                    // The picture kept from earlier frames does not fit the new size, so drawing
                    // just the changes would not be enough.
                    renderer_.redrawAll();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    renderer_.redrawAll();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    engine_.setApplicationPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    engine_.setApplicationPaused(false);
                    renderer_.redrawAll();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine_.setApplicationPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine_.setApplicationPaused(false);
            renderer_.redrawAll();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL made from touches are dropped here as well, besides the hint
            // set in open, since the finger events already report them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            in.queueDown(kMouseTouchId, toScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // A finger does not hover, so motion counts only while the left button is held.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            in.queueMove(kMouseTouchId, toScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            in.queueUp(kMouseTouchId, toScreen(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions run from 0 to 1 across the window with Y down. On a drawable of
            // 1000 x 500, (0.25, 0.2) becomes (250, 400).
            Vec2 p{e.tfinger.x * static_cast<float>(drawW_),
                   (1.0f - e.tfinger.y) * static_cast<float>(drawH_)};
            int id = touchId(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                in.queueDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                in.queueMove(id, p);
            else {
                in.queueUp(id, p);
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_TEXTINPUT:
            in.queueText(e.text.text);
            break;
        case SDL_KEYDOWN:
            // Typed characters arrive through SDL_TEXTINPUT, so just the editing and navigation
            // keys are taken here.
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    in.queueKey(Key::Back);
                    break;
                case SDLK_BACKSPACE:
                    in.queueKey(Key::Backspace);
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    in.queueKey(Key::Enter);
                    break;
                case SDLK_LEFT:
                    in.queueKey(Key::Left);
                    break;
                case SDLK_RIGHT:
                    in.queueKey(Key::Right);
                    break;
                case SDLK_TAB:
                    in.queueKey(Key::Tab);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

// Tops the device's queue up to its target instead of mixing a fixed amount per frame, so uneven
// frame times even out. At 44100 Hz the target is 2205 frames; with 1500 still queued, 705 are
// mixed. A pause longer than the queued sound is heard as a gap.
void SdlBackend::pumpAudio() {
    if (!audioDevice_) return;
    const Uint32 bytesPerFrame = sizeof(float) * 2;
    Uint32 queued = SDL_GetQueuedAudioSize(audioDevice_) / bytesPerFrame;
    Uint32 target = static_cast<Uint32>(audioRate_ / 20);  // 50 ms ahead
    // Also keeps the unsigned subtraction below from wrapping around.
    if (queued >= target) return;
    int frames = static_cast<int>(target - queued);
    audioBuffer_.resize(static_cast<std::size_t>(frames) * 2);
    AudioMixer::global().mix(audioBuffer_.data(), frames, audioRate_);
    SDL_QueueAudio(audioDevice_, audioBuffer_.data(),
                   static_cast<Uint32>(audioBuffer_.size() * sizeof(float)));
}

void SdlBackend::present() {
    SDL_GL_SwapWindow(window_);
    unshown_ = false;
}

bool SdlBackend::runFrame(float seconds) {
    // The swap waits for the next call, so a screenshot taken between two calls comes before the
    // newest frame is swapped.
    if (unshown_) present();
    // Events come before the frame, so the engine steps with the input queued just now; a quit
    // seen here ends the run without another frame.
    if (!pumpEvents() || engine_.quitRequested()) return false;
    engine_.frame(seconds);
    pumpAudio();
    unshown_ = true;
    return true;
}

bool SdlBackend::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log().warn("cannot open {}: {}", url, SDL_GetError());
    return false;
}

void SdlBackend::setFullScreen(bool on) {
    // Nothing is asked of the window system when the mode already matches.
    if (window_ == nullptr || on == fullScreen()) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log().warn("full-screen {} refused: {}", on ? "on" : "off", SDL_GetError());
}

bool SdlBackend::fullScreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test also
    // recognises the mode that setFullScreen requests.
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlBackend::screenshot(const std::filesystem::path& file, std::string& error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer_.readPixels(rgba, w, h)) {
        error = "reading the frame back failed";
        return false;
    }
    return writePng(file, w, h, rgba.data(), error);
}

}  // namespace engine
