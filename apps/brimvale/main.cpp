// brimvale: the game. Parses the command line and runs the game headless (tests, bots, CI) or, once the
// window backend is built in, in a window.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace {

struct Options {
    bool headless = false;
    unsigned long long frames = 600;
    bool realTime = false;
    float frameRate = 60.0f;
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
    CLI11_PARSE(app, argc, argv);

    if (!opt.headless) {
        engine::log().warn("this build has no window yet; running headless");
    }
    return runHeadless(opt);
}
