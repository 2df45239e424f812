// brimvale: the game. Parses the command line and runs the game headless (tests, bots, CI) or, once the
// window backend is built in, in a window.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/utils/render_showcase.h"
#ifdef BRIMVALE_HAS_WINDOW
#include "run_window.h"
#endif

namespace {

struct Options {
    bool headless = false;
    unsigned long long frames = 600;
    bool realTime = false;
    float frameRate = 60.0f;
    std::string screenshot;
    unsigned long long afterFrames = 2;
    unsigned long long benchFrames = 0;
    std::string showcase = "table";
    int width = 1280;
    int height = 720;
    bool noVsync = false;
    bool mute = false;
};

int runHeadless(const Options& opt) {
    engine::Engine engine;
    engine.scenes().registerScene("Empty", [](engine::Scene&) {});
    engine.scenes().loadNow("Empty");
    engine::HeadlessBackend backend(engine, 1.0f / opt.frameRate);
    std::uint64_t ran = backend.run(opt.frames, opt.realTime);
    const engine::Time& t = engine.time();
    std::printf("brimvale: frames=%llu fixed_steps=%llu game_time=%.3fs\n",
                static_cast<unsigned long long>(ran), static_cast<unsigned long long>(t.fixedStepCount),
                t.time);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Brimvale, an eight-ball pool game"};
    Options opt;
    app.add_flag("--headless", opt.headless, "Run without a window, on a fixed clock");
    app.add_option("--frames", opt.frames, "Frames to run headless (default 600: ten seconds at 60 Hz)");
    app.add_flag("--real-time", opt.realTime, "Pace headless frames to the wall clock");
    app.add_option("--frame-rate", opt.frameRate, "Frames per second of the headless clock")
        ->check(CLI::Range(1.0f, 1000.0f));
    app.add_option("--screenshot", opt.screenshot, "Write a PNG of the window, then quit");
    app.add_option("--after-frames", opt.afterFrames, "Frames drawn before the screenshot (default 2)");
    app.add_option("--bench-frames", opt.benchFrames, "Time this many frames and print CPU ms per frame");
    app.add_option("--showcase", opt.showcase,
                   "Render showcase view: table, aim, spin, hand, pockets, potted, end, break");
    app.add_option("--width", opt.width, "Window width")->check(CLI::Range(320, 7680));
    app.add_option("--height", opt.height, "Window height")->check(CLI::Range(240, 4320));
    app.add_flag("--no-vsync", opt.noVsync, "Do not wait for the display between frames");
    app.add_flag("--mute", opt.mute, "Open no sound device");
    CLI11_PARSE(app, argc, argv);

    if (!opt.headless) {
#ifdef BRIMVALE_HAS_WINDOW
        WindowOptions w;
        w.width = opt.width;
        w.height = opt.height;
        w.screenshot = opt.screenshot;
        w.afterFrames = opt.afterFrames;
        w.benchFrames = opt.benchFrames;
        w.vsync = !opt.noVsync;
        w.audio = !opt.mute;
        const std::string view = opt.benchFrames > 0 && opt.showcase == "table" ? "break" : opt.showcase;
        w.setup = [view](engine::Engine& e, WindowControl&) {
            e.scenes().registerScene("RenderShowcase",
                                     [view](engine::Scene& s) { game::buildRenderShowcase(s, view); });
            auto& views = game::showcaseViews();
            if (std::find(views.begin(), views.end(), view) == views.end()) {
                std::fprintf(stderr, "brimvale: unknown showcase view \"%s\"\n", view.c_str());
                return false;
            }
            return e.scenes().loadNow("RenderShowcase");
        };
        return runWindow(w);
#else
        engine::log().warn("this build has no window (SDL2 was not found); running headless");
#endif
    }
    return runHeadless(opt);
}
