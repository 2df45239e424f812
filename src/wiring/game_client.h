// GameClient: everything one game client runs on, built in one call — an engine with its backend
// (GameEngine), the outside services of one kind (Services) attached to it, and the stored preferences
// of a profile folder, with the credential store of that profile. What a program's main() builds: the game, a
// headless bot against a server, a test. Main thread only; destroyed outside the engine's frames.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/prefs.h"
#include "game/menu/purchase_sheet_presenter.h"
#include "game/online/credential_store.h"
#include "game/online/online_services.h"
#include "platform/ads/ad_screen.h"
#include "platform/device/device_platform.h"
#include "platform/localstore/local_store.h"
#include "platform/secrets/secret_store.h"
#include "wiring/game_engine.h"
#include "wiring/services.h"

namespace brimvale::wiring {

struct GameClientOptions {
    bool window = false;                // false: headless on the fixed clock
    float frameSeconds = 1.0f / 60.0f;  // headless: game time of each frame
    int width = 1280;                   // window
    int height = 720;
    bool vsync = true;
    bool audio = true;
    ServiceKind services = ServiceKind::Offline;
    std::string serverUrl;             // Network: http(s)://host:port of brimvale-server
    std::string caFile;                // Network over https: the CAs to trust; empty: the system's store
    std::filesystem::path profileDir;  // holds prefs.txt (created when missing); empty: Prefs::defaultPath()
    SocialSettings social;       // Network: the social network client (loadToken/saveToken are set here)
    bool protectedStore = true;  // Network: ask the desktop's secret service; false never does (tests)
    // Network: the desktop's local store sells the products of this file (config/local_store.toml);
    // empty: no store, and the shop's coin packs are not sold.
    std::filesystem::path storeProductsFile;
    // The local store's folder (its key pair, its pending purchases); empty: defaultStoreFolder().
    std::filesystem::path storeFolder;
};

class GameClient {
public:
    // nullptr with `error` when the server URL, the profile folder, the store's products file or the
    // window is unusable.
    static std::unique_ptr<GameClient> make(const GameClientOptions& options, std::string& error);
    // "local-store" beside the default preferences: one store per user of the machine, for every profile.
    static std::filesystem::path defaultStoreFolder();

    GameEngine& engine() { return *engine_; }
    Services& services() { return *services_; }
    engine::Prefs& prefs() { return *prefs_; }
    // The remembered password's store: the desktop's secret service when it is available, else none.
    game::CredentialStore* credentials() { return credentials_.get(); }
    // The device the game asks for the orientation, full-screen mode and store pages: the window's, or
    // the headless one that records the addresses it is asked to open.
    platform::DevicePlatform& device() { return *device_; }
    // What the online session is handed: the services, the preferences, the credential store.
    game::OnlineServices onlineServices();
    // Registers "LoginSplash", and the screens with the session behind them, with onlineServices() (after
    // the table's scenes).
    void registerOnlineScenes();

private:
    GameClient() = default;

    // The services and the preferences outlive the engine that uses them.
    std::unique_ptr<Services> services_;
    std::unique_ptr<engine::Prefs> prefs_;
    std::unique_ptr<platform::SecretStore> secrets_;
    std::unique_ptr<game::CredentialStore> credentials_;
    std::unique_ptr<game::PurchaseSheetPresenter> sheet_;
    std::unique_ptr<platform::LocalStore> store_;
    std::unique_ptr<GameEngine> engine_;
    // What the advertising shows through: they use the engine and go before it.
    std::unique_ptr<platform::DevicePlatform> device_;
    std::unique_ptr<platform::AdScreen> adScreen_;
};

}  // namespace brimvale::wiring
