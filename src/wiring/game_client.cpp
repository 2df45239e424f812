/*
 * Assembles a game client in dependency order: preferences, secret store, services, engine, then
 * the device, the ad screen and the optional local store that work with them. GameClient::make
 * returns nullptr at the first step that fails, and the half-built client is released with its
 * members. onlineServices() then gathers plain pointers and callbacks into what the online scenes
 * receive, leaving a pointer null where a part was not made.
 */
#include "wiring/game_client.h"

#include <system_error>

#include <spdlog/spdlog.h>
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"

#include "engine/render/png_writer.h"
#include "game/scenes/login_splash_scene.h"
#include "platform/net/web_download.h"
#include "platform/secrets/libsecret/secret_service_store.h"
#include "wiring/ads/headless_device_platform.h"
#include "wiring/ads/local_ad_screen.h"

#ifdef BRIMVALE_HAS_WINDOW
#include "engine/backend/sdl/sdl_backend.h"
#include "wiring/window/window_device_platform.h"
#endif

namespace brimvale::wiring {

namespace {

// game::CredentialStore on the platform's secret store.
class SecretCredentialStore final : public game::CredentialStore {
public:
    explicit SecretCredentialStore(platform::SecretStore& store) : store_(store) {}
    std::optional<std::string> read(const std::string& name) const override { return store_.read(name); }
    bool write(const std::string& name, const std::string& secret) override {
        return store_.write(name, secret);
    }
    void erase(const std::string& name) override { store_.erase(name); }

private:
    platform::SecretStore& store_;
};

// Where the social network's access token is kept: the secret store when it works, else the
// preferences file (mode 0600) under "social_access_token".
constexpr const char* kSocialTokenName = "social_access_token";

// Only the Network kind uses the secret store, the preferences and the server settings. An address
// that does not parse returns nullptr, with the reason left in `error` by the parser.
std::unique_ptr<Services> makeServices(const GameClientOptions& o, platform::SecretStore* secrets,
                                       engine::Prefs& prefs, std::string& error) {
    switch (o.services) {
        case ServiceKind::Offline:
            return makeOfflineServices();
        case ServiceKind::Fakes:
            return makeFakeServices();
        case ServiceKind::Network: {
            auto server = ServerAddress::parse(o.serverUrl, error);
            if (!server) return nullptr;
            server->caFile = o.caFile;
            SocialSettings social = o.social;
            engine::Prefs* p = &prefs;
            social.loadToken = [secrets, p]() -> std::string {
                // The preferences are consulted also when the store works but has no entry, so a
                // token saved there while the store was unavailable is still found.
                if (secrets && secrets->available())
                    if (auto kept = secrets->read(kSocialTokenName)) return *kept;
                return p->getString(kSocialTokenName);
            };
            social.saveToken = [secrets, p](const std::string& value) {
                // An empty value means forget the token: the comma expression erases the secret
                // and yields true. A non-empty value counts as kept only when the write succeeds.
                const bool kept = secrets && secrets->available() &&
                                  (value.empty() ? (secrets->erase(kSocialTokenName), true)
                                                 : secrets->write(kSocialTokenName, value));
                // A token held by the secret store must not also stay in the preferences file, so
                // that copy is deleted. If the store is unavailable or refuses the write, the
                // token goes to the preferences instead.
                if (kept || value.empty()) {
                    p->deleteKey(kSocialTokenName);
                } else {
                    p->setString(kSocialTokenName, value);
                }
                p->save();
            };
            return makeNetworkServices(*server, nullptr, social);
        }
    }
    return nullptr;
}

std::unique_ptr<GameEngine> makeEngine(const GameClientOptions& o, std::string& error) {
    // Headless needs no window support in the build and uses none of the size, vsync or audio
    // options.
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
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<GameClient> c(new GameClient());
    std::filesystem::path prefsFile = engine::Prefs::defaultPath();
    if (!options.profileDir.empty()) {
        // The error_code overload reports failure without throwing, and a folder that already
        // exists is not an error.
        std::error_code ec;
        std::filesystem::create_directories(options.profileDir, ec);
        if (ec) {
            error = "cannot create the profile folder " + options.profileDir.string() + ": " + ec.message();
            return nullptr;
        }
        prefsFile = options.profileDir / "prefs.txt";
    }
    c->prefs_ = std::make_unique<engine::Prefs>(prefsFile);
    if (options.protectedStore && options.services == ServiceKind::Network) {
        std::error_code ec;
        // The store is named by the profile's folder in canonical form, so different spellings of
        // one path lead to the same entries.
        c->secrets_ = std::make_unique<platform::SecretServiceStore>(
            std::filesystem::weakly_canonical(prefsFile.parent_path(), ec).string());
        // secrets_ is kept even when unavailable, because the token callbacks ask for availability
        // on each call; credentials_ stays null, which means no remembered password.
        if (c->secrets_->available()) c->credentials_ = std::make_unique<SecretCredentialStore>(*c->secrets_);
    }
    // Comes after the preferences and the secret store, since the token callbacks capture pointers
    // to both.
    c->services_ = makeServices(options, c->secrets_.get(), *c->prefs_, error);
    if (!c->services_) return nullptr;
    c->engine_ = makeEngine(options, error);
    if (!c->engine_) return nullptr;
    c->engine_->attach(*c->services_);
#ifdef BRIMVALE_HAS_WINDOW
    // A build with window support can still run headless; windowBackend() is then null and the
    // headless device below is used.
    if (auto* window = c->engine_->windowBackend())
        c->device_ = std::make_unique<WindowDevicePlatform>(*window);
#endif
    if (!c->device_) c->device_ = std::make_unique<HeadlessDevicePlatform>();
    c->adScreen_ = std::make_unique<LocalAdScreen>(c->engine_->engine());
    c->services_->setAdScreen(c->adScreen_.get());
    if (options.services == ServiceKind::Network && !options.storeProductsFile.empty()) {
        // A products file that cannot be loaded fails the whole client instead of leaving it
        // without a store.
        auto products = platform::loadLocalStoreProducts(options.storeProductsFile, error);
        if (!products) return nullptr;
        c->sheet_ = std::make_unique<game::PurchaseSheetPresenter>(c->engine_->engine());
        platform::LocalStoreSettings store{
            std::move(*products), options.storeFolder.empty() ? defaultStoreFolder() : options.storeFolder};
        // The store receives a plain pointer to the sheet; sheet_ is declared before store_, so it
        // is destroyed after it.
        c->store_ = std::make_unique<platform::LocalStore>(std::move(store), c->sheet_.get());
        // The pump holds a plain pointer to the store. engine_ is declared after store_ and so is
        // destroyed first, which keeps the pointer valid for as long as the engine can run the
        // pump.
        c->engine_->engine().addServicePump([store = c->store_.get()] { store->poll(); });
    }
    return c;
}

std::filesystem::path GameClient::defaultStoreFolder() {
    return engine::Prefs::defaultPath().parent_path() / "local-store";
}

game::OnlineServices GameClient::onlineServices() {
    // The pointers and callbacks filled in here refer to objects this client owns, so the result
    // must not be used after the client is destroyed. store and credentials are null when make()
    // did not create them.
    game::OnlineServices s;
    s.backend = services_->backend();
    s.realtime = services_->realtime();
    s.chat = services_->chat();
    s.social = services_->social();
    s.store = store_.get();
    s.prefs = prefs_.get();
    s.credentials = credentials_.get();
    s.realtimeSettings = services_->realtimeSettings("");
    s.ads.interstitials = services_->interstitials();
    s.ads.rewardedVideos = services_->rewardedVideos();
    s.ads.device = device_.get();
    s.ads.houseAdsUrl = services_->houseAdsUrl();
    // The in-process fakes issue their own tokens, not the backend's: only the network's chat connects.
    if (services_->kind() == ServiceKind::Network) {
        Services* services = services_.get();
        s.makeChatClient = [services](platform::ChatListener* listener) {
            return services->makeChatClient(listener);
        };
        s.chatSettings = services_->chatSettings("");
    }
    // Without a web client the three download callbacks stay empty, so their users have to test
    // them before calling.
    if (platform::WebDownload* web = services_->web()) {
        s.downloadImage = [web](const std::string& url,
                                std::function<void(std::shared_ptr<engine::Texture>)> done) {
            web->get(url, [url, done = std::move(done)](std::optional<std::string> body) {
                std::string error;
                // A failed download passes on a null texture silently; a body that is not a
                // readable PNG also gives null, but logs a warning. Either way `done` is called,
                // so the requester is not left waiting.
                std::shared_ptr<engine::Texture> texture = body ? engine::decodePng(*body, error) : nullptr;
                if (body && !texture) spdlog::warn("picture {} not shown: {}", url, error);
                done(std::move(texture));
            });
        };
        s.ads.downloadImage = s.downloadImage;
        s.ads.downloadText = [web](const std::string& url,
                                   std::function<void(std::optional<std::string>)> done) {
            web->get(url, std::move(done));
        };
    }
    return s;
}

void GameClient::registerOnlineScenes() {
    // The scenes get their own freshly built bundle of services; the engine and services it needs
    // exist once make() has succeeded.
    game::registerOnlineScenes(engine_->engine().scenes(), onlineServices());
}

}  // namespace brimvale::wiring
