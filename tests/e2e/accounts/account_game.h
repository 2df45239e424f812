// One headless game for the account end-to-end tests, built as the program builds it (GameClient:
// headless engine, network services for a server URL, a profile folder) with the start scene and the
// menu. boot() is one run of the game; the frame loop sleeps a little so that the network moves.
// One per process at a time (the engine and GameManager are per process).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/frame_driver.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/online/credential_store.h"
#include "game/online/play_fab_manager.h"
#include "game/scenes/login_splash_scene.h"
#include "wiring/game_client.h"

namespace brimvale::testing {

class AccountGame {
public:
    // `socialUser`: the emulator's test user the social login signs in as. `credentials`: the protected
    // store to use (nullptr: none, as on a machine without a secret service).
    AccountGame(std::uint16_t port, std::filesystem::path profile, std::string socialUser = {},
                game::CredentialStore* credentials = nullptr, bool window = false)
        : port_(port),
          profile_(std::move(profile)),
          socialUser_(std::move(socialUser)),
          credentials_(credentials),
          window_(window) {
        game::StaticStrings::PlayFabTitleID = "B71E4";
        game::StaticStrings::PhotonAppID = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953";
    }
    ~AccountGame() { client.reset(); }

    // One run of the game: a new engine on the same profile folder, the start scene loaded.
    bool boot() {
        client.reset();
        game::GameManager::Instance().restoreDefaults();
        wiring::GameClientOptions options;
        options.services = wiring::ServiceKind::Network;
        options.serverUrl = "http://127.0.0.1:" + std::to_string(port_);
        options.profileDir = profile_;
        options.social.testUser = socialUser_;
        options.protectedStore = false;
        options.window = window_;
        options.audio = false;
        options.vsync = false;
        std::string error;
        client = wiring::GameClient::make(options, error);
        if (!client) return false;
        game::OnlineServices services = client->onlineServices();
        services.credentials = credentials_;
        engine::SceneManager& scenes = client->engine().engine().scenes();
        game::registerOnlineScenes(scenes, services);
        scenes.registerScene("GameScene", [](engine::Scene& s) { s.createObject("Table"); });
        scenes.loadNow("LoginSplash");
        frame();
        return true;
    }

    void frame() {
        client->engine().frames().runFrame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 15.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // Frames for `seconds` of wall time, whatever happens (to show that nothing does).
    void runFor(double seconds) {
        runUntil([] { return false; }, seconds);
    }
    bool inScene(const std::string& name) { return client->engine().engine().scene().name() == name; }

    // The object `name`, under the object `under` when that is given.
    engine::GameObject* find(const std::string& name, const std::string& under = {}) {
        for (auto* o : client->engine().engine().scene().objects()) {
            if (o->name() != name) continue;
            if (under.empty()) return o;
            for (auto* p = o->parent(); p; p = p->parent())
                if (p->name() == under) return o;
        }
        return nullptr;
    }
    bool shown(const std::string& name, const std::string& under = {}) {
        auto* o = find(name, under);
        return o && o->activeInHierarchy();
    }
    void click(const std::string& button, const std::string& under = {}) {
        auto* o = find(button, under);
        if (o && o->activeInHierarchy()) o->getComponent<engine::Button>()->click();
    }
    void type(const std::string& input, const std::string& text) {
        find(input)->getComponent<engine::InputField>()->setText(text);
    }
    std::string label(const std::string& name) {
        auto* o = find(name);
        auto* t = o ? o->getComponentInChildren<engine::Text>() : nullptr;
        return t ? t->text : std::string();
    }
    game::PlayFabManager& session() { return *game::GameManager::Instance().playfabManager; }
    // The menu loaded and its components started.
    bool reachMenu() {
        if (!runUntil([&] { return inScene("Menu"); })) return false;
        runFor(0.2);
        return true;
    }

    std::unique_ptr<wiring::GameClient> client;

private:
    std::uint16_t port_;
    std::filesystem::path profile_;
    std::string socialUser_;
    game::CredentialStore* credentials_;
    bool window_;
};

}  // namespace brimvale::testing
