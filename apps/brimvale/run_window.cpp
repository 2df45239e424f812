/*
 * Shows the game in a window and drives its frames until something ends the run. The setup
 * callback goes first, and its refusal ends the run with code 1. A play callback then takes over
 * the frames, either straight on the backend or through a driver that times them, and its return
 * value becomes the exit code. Without one, a loop here steps the engine by the measured time,
 * writes the queued screenshots and presents the frame.
 */
#include "run_window.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "wiring/game_engine.h"

namespace {

double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Figures {
    std::vector<double> ms;
    void add(double seconds) { ms.push_back(seconds * 1000.0); }
    double mean() const {
        double s = 0;
        for (double v : ms) s += v;
        return ms.empty() ? 0 : s / static_cast<double>(ms.size());
    }
    // p runs from 0 to 1 and picks a real sample, the nearest by rank: for 100 samples, 0.99 gives
    // 98.01 + 0.5, cut to index 98, the second largest. The empty case must return first, because
    // size() - 1 would wrap.
    double percentile(double p) const {
        if (ms.empty()) return 0;
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        std::size_t i =
            std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
        return v[i];
    }
};

// Requests are only queued; the files are written when writePending runs, which the frame loop
// does after drawing and before presenting.
class Control : public WindowControl {
public:
    explicit Control(engine::SdlBackend& backend) : backend_(backend) {}
    void screenshotAfterThisFrame(const std::string& file) override { pending_.push_back(file); }
    // Writes the requested pictures of the frame just drawn; false when one failed.
    bool writePending() {
        bool ok = true;
        for (auto& file : pending_) {
            std::string error;
            if (backend_.screenshot(file, error)) {
                engine::log().info("screenshot written: {}", file);
            } else {
                engine::log().error("screenshot {} failed: {}", file, error);
                ok = false;
            }
        }
        // Failed files are dropped too, so they are not tried again on the next frame.
        pending_.clear();
        return ok;
    }

private:
    engine::SdlBackend& backend_;
    std::vector<std::string> pending_;
};

// Times the frames a play callback runs through it: the first `warmup` frames (texture uploads, first
// glyphs) are not counted, and after warmup + count frames it runs no more.
class BenchFrames : public engine::FrameDriver {
public:
    BenchFrames(engine::SdlBackend& backend, std::uint64_t warmup, std::uint64_t count)
        : backend_(backend), warmup_(warmup), count_(count) {}
    bool runFrame(float seconds) override {
        // With a warm-up of 30 and a count of 100, frames 1 to 30 run untimed, 31 to 130 are
        // timed, and the next call returns false without running one.
        if (frame_ >= warmup_ + count_) return false;
        double t0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), p0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        auto w0 = std::chrono::steady_clock::now();
        // The frame before is shown at the start of this one: each timed frame shows one frame.
        if (!backend_.runFrame(seconds)) return false;
        ++frame_;
        if (frame_ > warmup_) {
            thread.add(cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0);
            process.add(cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p0);
            wall.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count());
            drawnFraction += backend_.renderer().stats().drawnFraction;
        }
        return true;
    }
    bool screenshot(const std::filesystem::path& file, std::string& error) override {
        return backend_.screenshot(file, error);
    }
    void print() const {
        // These counts are read once, as the renderer holds them at this moment; the times below
        // are worked out over the timed frames.
        auto& st = backend_.renderer().stats();
        std::printf(
            "bench-frames: %zu frames at %dx%d (%s), %d draw calls, %d vertices, %d texture uploads per "
            "frame\n",
            thread.ms.size(), backend_.drawableWidth(), backend_.drawableHeight(),
            backend_.usingGles() ? "GLES 3.0" : "GL 3.3 core", st.drawCalls, st.vertices, st.textureUploads);
        std::printf("  main-thread CPU ms/frame: mean %.3f  p99 %.3f\n", thread.mean(),
                    thread.percentile(0.99));
        std::printf("  process CPU ms/frame (incl. GL driver threads): mean %.3f  p99 %.3f\n", process.mean(),
                    process.percentile(0.99));
        std::printf("  wall ms/frame: mean %.3f  p99 %.3f\n", wall.mean(), wall.percentile(0.99));
        const auto& r = backend_.renderer();
        std::printf("  damage drawing: %s; mean part of the window drawn per frame: %.3f\n",
                    r.drawingDamageOnly() ? "on"
                    : !r.damageEnabled()  ? "off (--full-redraw)"
                                          : "off (the window does not keep its back buffer)",
                    thread.ms.empty() ? 0.0 : drawnFraction / static_cast<double>(thread.ms.size()));
    }

private:
    engine::SdlBackend& backend_;
    std::uint64_t warmup_, count_, frame_ = 0;
    Figures thread, process, wall;
    double drawnFraction = 0;
};

}  // namespace

int runWindow(brimvale::wiring::GameEngine& game, const WindowOptions& opt) {
    engine::Engine& engine = game.engine();
    // game must have been built with a window backend, since the pointer is dereferenced at once.
    engine::SdlBackend& backend = *game.windowBackend();
    backend.renderer().setDamageEnabled(opt.damageDrawing);
    Control control(backend);
    if (opt.setup && !opt.setup(engine, control)) return 1;
    if (opt.play && opt.benchFrames > 0) {
        // The bench starts after a short warm-up, so texture uploads and first glyphs are not counted.
        BenchFrames bench(backend, 30, opt.benchFrames);
        const int code = opt.play(engine, bench);
        bench.print();
        return code;
    }
    if (opt.play) return opt.play(engine, backend);

    bool screenshotOk = true;
    std::uint64_t frame = 0;
    auto last = std::chrono::steady_clock::now();
    while (true) {
        auto w0 = std::chrono::steady_clock::now();
        if (!backend.pumpEvents()) break;
        // Measured from the start of one pass to the start of the next, so time spent drawing,
        // writing screenshots and presenting reaches the engine in the following step.
        float dt = std::chrono::duration<float>(w0 - last).count();
        last = w0;
        engine.frame(dt);
        backend.pumpAudio();
        ++frame;
        // frame is already 1 on the first pass, so an afterFrames of 0 is raised to 1; otherwise
        // the picture would never be taken.
        if (!opt.screenshot.empty() && frame == std::max<std::uint64_t>(opt.afterFrames, 1))
            control.screenshotAfterThisFrame(opt.screenshot);
        // writePending stands on the left so that it still runs after an earlier failure;
        // reversed, && would skip it. It also comes before present, since a buffer swap may leave
        // the back buffer's contents undefined.
        screenshotOk = control.writePending() && screenshotOk;
        backend.present();
        if (engine.quitRequested()) break;
        if (!opt.screenshot.empty() && frame >= std::max<std::uint64_t>(opt.afterFrames, 1)) break;
        if (opt.frames > 0 && frame >= opt.frames) break;
    }
    return screenshotOk ? 0 : 2;
}
