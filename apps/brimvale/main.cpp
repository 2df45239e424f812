// brimvale: the game. Parses the command line, reads the client configuration, and runs the table in a
// window (default), headless on a fixed clock (--headless: tests, bots, CI), or a scenario file in the
// window or headless (--scenario FILE).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/core/client_config.h"
#include "game/core/game_manager.h"
#include "game/core/program_files.h"
#include "game/core/static_strings.h"
#include "game/match/match_log.h"
#include "game/match/match_room.h"
#include "game/scenario/scenario_runner.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/login_splash_scene.h"
#include "platform/localstore/local_store.h"
#include "wiring/game_client.h"
#ifdef BRIMVALE_HAS_WINDOW
#include "run_window.h"
#endif

namespace {

struct Options {
    bool headless = false;
    unsigned long long frames = 600;
    bool realTime = false;
    float frameRate = 60.0f;
    int table = 0;
    std::string config;
    std::string scenario;
    std::string screenshotDir = ".";
    std::string screenshot;
    unsigned long long afterFrames = 2;
    unsigned long long benchFrames = 0;
    std::string program;  // argv[0]
    int width = 1280;
    int height = 720;
    bool noVsync = false;
    bool mute = false;
    bool fullRedraw = false;
    std::string server;   // brimvale-server's URL: the online game, from the start scene
    std::string caFile;   // with an https:// server: the CAs that vouch for its certificate
    std::string profile;  // keeps one player's preferences and device id apart from another's
    bool storePublicKey = false;
};

// Reads the deployment settings; false (with the reason on standard error) when they are unusable.
bool loadConfig(const Options& opt, const char* argv0) {
    std::filesystem::path path =
        opt.config.empty() ? game::ClientConfig::defaultPath(argv0) : std::filesystem::path(opt.config);
    if (path.empty()) {
        std::fprintf(stderr,
                     "brimvale: no client configuration found (config/brimvale.toml, or set BRIMVALE_CONFIG "
                     "or --config)\n");
        return false;
    }
    game::ClientConfigResult cfg = game::ClientConfig::load(path);
    if (!cfg) {
        std::fprintf(stderr, "brimvale: %s\n", cfg.error.c_str());
        return false;
    }
    game::StaticStrings::applyDeployment(*cfg.settings);
    return true;
}

// What the menu's offline table choice sets before the table opens.
void prepareOfflineTable(int table) {
    game::GameManager& gm = game::GameManager::Instance();
    gm.offlineMode = true;
    gm.roomOwner = true;
    gm.tableNumber = table;
    gm.payoutCoins = 0;
}

// The game's client: an engine headless on the fixed clock or in the window, with the network services
// of --server, or none (the offline table). nullptr (with the reason on standard error) when it cannot be
// built.
std::unique_ptr<brimvale::wiring::GameClient> makeClient(const Options& opt, bool window) {
    brimvale::wiring::GameClientOptions o;
    o.window = window;
    o.frameSeconds = 1.0f / opt.frameRate;
    o.width = opt.width;
    o.height = opt.height;
    o.vsync = !opt.noVsync && opt.benchFrames == 0;
    o.audio = !opt.mute;
    o.services =
        opt.server.empty() ? brimvale::wiring::ServiceKind::Offline : brimvale::wiring::ServiceKind::Network;
    o.serverUrl = opt.server;
    o.caFile = opt.caFile;
    // Each profile is a folder of its own beside the default preferences, so two windows on one machine
    // are two players.
    if (!opt.profile.empty())
        o.profileDir = engine::Prefs::defaultPath().parent_path() / "profiles" / opt.profile;
    o.storeProductsFile =
        game::findProgramFile(std::filesystem::path("config") / "local_store.toml", opt.program);
    std::string error;
    auto client = brimvale::wiring::GameClient::make(o, error);
    if (!client) std::fprintf(stderr, "brimvale: %s\n", error.c_str());
    return client;
}

// A scenario file played headless, printing its lines.
int runHeadlessScenario(const Options& opt) {
    auto client = makeClient(opt, false);
    if (!client) return 1;
    return game::runScenario(opt.scenario, client->engine().engine(), client->engine().frames(),
                             std::nullopt);
}

// The offline table for `frames` frames on the fixed clock, printing every game event as it happens.
int runHeadless(const Options& opt) {
    auto client = makeClient(opt, false);
    if (!client) return 1;
    engine::Engine& engine = client->engine().engine();
    game::MatchLog& log = client->engine().matchLog();
    auto listener = log.addListener([](const std::string& line) { std::printf("%s\n", line.c_str()); });
    prepareOfflineTable(opt.table);
    game::registerTableScenes(engine.scenes());
    engine.scenes().setLoadListener([&log](const std::string& name) { log.emit("scene", name); });
    engine.scenes().loadNow("GameScene");
    std::uint64_t ran = client->engine().headlessBackend()->run(opt.frames, opt.realTime);
    log.removeListener(listener);
    const engine::Time& t = engine.time();
    std::printf("brimvale: frames=%llu fixed_steps=%llu game_time=%.3fs\n",
                static_cast<unsigned long long>(ran), static_cast<unsigned long long>(t.fixedStepCount),
                t.time);
    return 0;
}

#ifdef BRIMVALE_HAS_WINDOW
int runInWindow(const Options& opt) {
    auto client = makeClient(opt, true);
    if (!client) return 1;
    WindowOptions w;
    w.screenshot = opt.screenshot;
    w.afterFrames = opt.afterFrames;
    w.benchFrames = opt.benchFrames;
    w.damageDrawing = !opt.fullRedraw;
    if (opt.benchFrames > 0) {
        // The bench times the real table playing a scripted match: the bench's scenario, or the one named.
        const std::filesystem::path file = !opt.scenario.empty()
                                               ? std::filesystem::path(opt.scenario)
                                               : game::findProgramFile(game::kBenchScenario, opt.program);
        if (file.empty()) {
            std::fprintf(stderr, "brimvale: the bench's scenario %s was not found\n", game::kBenchScenario);
            return 2;
        }
        w.play = [file](engine::Engine& e, engine::FrameDriver& frames) {
            return game::playForBench(file, e, frames);
        };
        return runWindow(client->engine(), w);
    }
    if (!opt.scenario.empty()) {
        // The scenario runner loads the table itself and runs the frames, each one drawn.
        w.play = [&](engine::Engine& e, engine::FrameDriver& frames) {
            return game::runScenario(opt.scenario, e, frames, std::filesystem::path(opt.screenshotDir));
        };
        return runWindow(client->engine(), w);
    }
    if (!opt.server.empty()) {
        // The online game: the start scene logs in (as a guest, or as the profile remembers) and goes on
        // to the menu.
        w.setup = [&](engine::Engine& e, WindowControl&) {
            game::registerTableScenes(e.scenes());
            game::registerOnlineScenes(e.scenes(), client->onlineServices());
            return e.scenes().loadNow("LoginSplash");
        };
        return runWindow(client->engine(), w);
    }
    w.setup = [&](engine::Engine& e, WindowControl&) {
        prepareOfflineTable(opt.table);
        game::registerTableScenes(e.scenes());
        return e.scenes().loadNow("GameScene");
    };
    return runWindow(client->engine(), w);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Brimvale, an eight-ball pool game"};
    Options opt;
    app.add_flag("--headless", opt.headless, "Run without a window, on a fixed clock");
    app.add_option("--frames", opt.frames, "Frames to run headless (default 600: ten seconds at 60 Hz)");
    app.add_flag("--real-time", opt.realTime, "Pace headless frames to the wall clock");
    app.add_option("--frame-rate", opt.frameRate, "Frames per second of the headless clock")
        ->check(CLI::Range(1.0f, 1000.0f));
    app.add_option("--table", opt.table, "Table number of the offline frame (0-7)")->check(CLI::Range(0, 7));
    app.add_option("--config", opt.config, "Client configuration file (default: config/brimvale.toml)");
    app.add_option("--scenario", opt.scenario,
                   "Play a scenario file (in the window, or with --headless without one) and print its game "
                   "events");
    app.add_option("--screenshot-dir", opt.screenshotDir,
                   "Folder the scenario's screenshots are written to (default: the current folder)");
    app.add_option("--screenshot", opt.screenshot, "Write a PNG of the window, then quit");
    app.add_option("--after-frames", opt.afterFrames, "Frames drawn before the screenshot (default 2)");
    app.add_option("--bench-frames", opt.benchFrames,
                   "Time this many frames of the table playing a scripted break (scenarios/bench_break.toml, "
                   "or --scenario) and print CPU ms per frame");
    app.add_option("--width", opt.width, "Window width")->check(CLI::Range(320, 7680));
    app.add_option("--height", opt.height, "Window height")->check(CLI::Range(240, 4320));
    app.add_flag("--no-vsync", opt.noVsync, "Do not wait for the display between frames");
    app.add_flag("--mute", opt.mute, "Open no sound device");
    app.add_option("--server", opt.server,
                   "Play online against brimvale-server at this URL (http://host:port or https://host:port)");
    app.add_option("--ca-file", opt.caFile,
                   "With an https:// server: PEM file of the CAs to trust (default: the system's CA store)");
    app.add_option(
        "--profile", opt.profile,
        "Keep this player's preferences and device id in a profile of its own (two windows, two players)");
    app.add_flag("--full-redraw", opt.fullRedraw,
                 "Draw every frame whole, not only what changed since the previous frame");
    app.add_flag("--local-store-public-key", opt.storePublicKey,
                 "Print the local store's public key (made on first use) for brimvale-server's [purchases] "
                 "receipt_public_key, then quit");
    CLI11_PARSE(app, argc, argv);
    opt.program = argv[0];

    if (opt.storePublicKey) {
        std::string error;
        auto key = brimvale::platform::LocalStore::publicKey(
            brimvale::wiring::GameClient::defaultStoreFolder(), error);
        if (!key) {
            std::fprintf(stderr, "brimvale: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", key->c_str());
        return 0;
    }

    if (!loadConfig(opt, argv[0])) return 2;
    if (!opt.scenario.empty() && opt.headless) return runHeadlessScenario(opt);
    if (!opt.headless) {
#ifdef BRIMVALE_HAS_WINDOW
        return runInWindow(opt);
#else
        engine::log().warn("this build has no window (SDL2 was not found); running headless");
#endif
    }
    if (!opt.scenario.empty()) return runHeadlessScenario(opt);
    return runHeadless(opt);
}
