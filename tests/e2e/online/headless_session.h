// One headless game for the online end-to-end tests: an engine with the start scene and the menu,
// talking to a real brimvale-server through the network clients, with stored preferences in a folder
// of its own. boot() is one run of the game; the frame loop sleeps a little so that the network moves.
// One per process at a time (the engine and GameManager are per process).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/menu/purchase_sheet_presenter.h"
#include "game/online/control_avatars.h"
#include "game/online/credential_store.h"
#include "game/online/play_fab_manager.h"
#include "game/scenes/login_splash_scene.h"
#include "platform/localstore/local_store.h"
#include "platform/net/backend_http_client.h"
#include "platform/net/ws_chat_client.h"
#include "platform/net/ws_realtime_client.h"

namespace brimvale::testing {

// The application ids brimvale-server serves when nothing is configured.
inline constexpr const char* kRealtimeAppId = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953";
inline constexpr const char* kChatAppId = "a94e21c6-0b7d-4f38-8e55-12d6c3f7b08e";

class HeadlessSession {
public:
    HeadlessSession(std::uint16_t port, std::filesystem::path dir) : port_(port), dir_(std::move(dir)) {
        game::StaticStrings::PlayFabTitleID = "B71E4";
        game::StaticStrings::PhotonAppID = kRealtimeAppId;
        game::StaticStrings::PhotonChatID = kChatAppId;
    }
    ~HeadlessSession() { shutdown(); }

    void boot() {
        shutdown();
        game::GameManager::Instance().restoreDefaults();
        prefs = std::make_unique<engine::Prefs>(dir_ / "prefs.txt");
        platform::BackendHttpClientOptions options;
        options.port = port_;
        backend = std::make_unique<platform::BackendHttpClient>(options);
        realtime = std::make_unique<platform::WsRealtimeClient>();
        engine = std::make_unique<engine::Engine>();
        if (!storeSettings.products.empty()) {
            sheet = std::make_unique<game::PurchaseSheetPresenter>(*engine);
            store = std::make_unique<platform::LocalStore>(storeSettings, sheet.get());
        }
        engine->addServicePump([this] {
            backend->poll();
            realtime->service();
            if (store) store->poll();
        });
        game::OnlineServices services;
        services.store = store.get();
        services.backend = backend.get();
        services.realtime = realtime.get();
        services.prefs = prefs.get();
        services.credentials = &credentials;
        services.realtimeSettings.port = port_;
        services.makeChatClient =
            [](platform::ChatListener* listener) -> std::unique_ptr<platform::ChatClient> {
            return std::make_unique<platform::WsChatClient>(listener);
        };
        services.chatSettings.port = port_;
        game::registerOnlineScenes(engine->scenes(), services);
        engine->scenes().registerScene("GameScene", [](engine::Scene& s) { s.createObject("Table"); });
        engine->scenes().loadNow("LoginSplash");
        frame();
    }
    void shutdown() {
        engine.reset();
        store.reset();
        sheet.reset();
        realtime.reset();
        backend.reset();
        prefs.reset();
    }

    void frame() {
        engine->frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Frames until `done` holds or `seconds` of wall time have passed; whether it held.
    bool runUntil(const std::function<bool()>& done, double seconds = 15.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    bool inScene(const std::string& name) const { return engine->scene().name() == name; }

    engine::GameObject* find(const std::string& name) const {
        for (auto* o : engine->scene().objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    void clickGuest() { find("GuestButton")->getComponent<engine::Button>()->click(); }
    game::PlayFabManager& session() const { return *game::GameManager::Instance().playfabManager; }
    std::string label(const std::string& name) const {
        auto* o = find(name);
        auto* t = o ? o->getComponentInChildren<engine::Text>() : nullptr;
        return t ? t->text : std::string();
    }
    // The menu's matching screen, as the menu's table buttons would open it.
    game::ControlAvatars& openMatchingScreen() {
        game::GameManager& gm = game::GameManager::Instance();
        auto& canvas = engine->scene().createObject("MatchPlayersCanvas");
        auto& screen = canvas.addComponent<game::ControlAvatars>();
        gm.MatchPlayersCanvas = &canvas;
        gm.backButtonMatchPlayers = &engine->scene().createObject("BackButtonMatchPlayers");
        return screen;
    }

    game::MemoryCredentialStore credentials;
    std::unique_ptr<engine::Prefs> prefs;
    std::unique_ptr<platform::BackendHttpClient> backend;
    std::unique_ptr<platform::WsRealtimeClient> realtime;
    std::unique_ptr<engine::Engine> engine;
    // The desktop's local store, when its settings name products (set before boot()).
    platform::LocalStoreSettings storeSettings;
    std::unique_ptr<game::PurchaseSheetPresenter> sheet;
    std::unique_ptr<platform::LocalStore> store;

private:
    std::uint16_t port_;
    std::filesystem::path dir_;
};

}  // namespace brimvale::testing
