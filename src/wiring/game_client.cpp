#include "wiring/game_client.h"

#include <system_error>

#ifdef BRIMVALE_HAS_WINDOW
#include "engine/backend/sdl/sdl_backend.h"
#endif

namespace brimvale::wiring {

namespace {

std::unique_ptr<Services> makeServices(const GameClientOptions& o, std::string& error) {
    switch (o.services) {
        case ServiceKind::Offline:
            return makeOfflineServices();
        case ServiceKind::Fakes:
            return makeFakeServices();
        case ServiceKind::Network: {
            auto server = ServerAddress::parse(o.serverUrl, error);
            if (server) server->caFile = o.caFile;
            return server ? makeNetworkServices(*server) : nullptr;
        }
    }
    return nullptr;
}

std::unique_ptr<GameEngine> makeEngine(const GameClientOptions& o, std::string& error) {
    if (!o.window) return GameEngine::headless(o.frameSeconds);
#ifdef BRIMVALE_HAS_WINDOW
    engine::WindowConfig config;
    config.width = o.width;
    config.height = o.height;
    config.vsync = o.vsync;
    config.audio = o.audio;
    return GameEngine::window(config, error);
#else
    error = "this build has no window (SDL2 was not found)";
    return nullptr;
#endif
}

}  // namespace

std::unique_ptr<GameClient> GameClient::make(const GameClientOptions& options, std::string& error) {
    std::unique_ptr<GameClient> c(new GameClient());
    c->services_ = makeServices(options, error);
    if (!c->services_) return nullptr;
    std::filesystem::path prefsFile = engine::Prefs::defaultPath();
    if (!options.profileDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.profileDir, ec);
        if (ec) {
            error = "cannot create the profile folder " + options.profileDir.string() + ": " + ec.message();
            return nullptr;
        }
        prefsFile = options.profileDir / "prefs.txt";
    }
    c->prefs_ = std::make_unique<engine::Prefs>(prefsFile);
    c->engine_ = makeEngine(options, error);
    if (!c->engine_) return nullptr;
    c->engine_->attach(*c->services_);
    return c;
}

game::OnlineServices GameClient::onlineServices() {
    game::OnlineServices o;
    o.backend = services_->backend();
    o.realtime = services_->realtime();
    o.chat = services_->chat();
    o.prefs = prefs_.get();
    // The session manager adds the application, version and authentication; the address is ours.
    o.realtimeSettings = services_->realtimeSettings("");
    return o;
}

}  // namespace brimvale::wiring
