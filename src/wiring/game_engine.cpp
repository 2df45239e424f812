/*
 * Builds one runnable engine and takes it apart again. The constructor joins the physics to the
 * engine and publishes the match room and log through GameManager, headless() adds a backend and
 * the UI router, and attach() connects the outside services. Services can be attached once per
 * engine, and the pump registered then keeps a reference to them for later frames.
 */
#include "wiring/game_engine.h"

#include <cassert>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/physics_runner.h"
#include "engine/ui/ui_pointer_router.h"
#include "game/core/game_manager.h"
#include "game/match/realtime_match_link.h"
#include "game/table/ball_physics.h"
#include "wiring/services.h"

namespace brimvale::wiring {

GameEngine::GameEngine()
    : physics_(game::BallPhysics::makeRunner()), engine_(std::make_unique<engine::Engine>()) {
    engine_->setPhysics(physics_.get());
    game::GameManager& gm = game::GameManager::Instance();
    gm.matchRoom = &room_;
    gm.matchLog = &log_;
}

GameEngine::~GameEngine() {
    if (services_ != nullptr) {
        game::GameManager& gm = game::GameManager::Instance();
        // Withdraws the chat client only if it is still the one from these services; a client
        // registered since then stays.
        if (gm.chatClient == services_->chat()) gm.chatClient = nullptr;
    }
    // The link goes first because it was built on the room and the realtime client. The router and
    // the backend were built on the engine and go before it, and the physics goes last because the
    // engine was given a bare pointer to it.
    matchLink_.reset();
    ui_.reset();
    frames_.reset();
    engine_.reset();
    physics_.reset();
}

std::unique_ptr<GameEngine> GameEngine::headless(float frameSeconds) {
    std::unique_ptr<GameEngine> g(new GameEngine());
    auto backend = std::make_unique<engine::HeadlessBackend>(*g->engine_, frameSeconds);
    // Taken before the move, which leaves `backend` null.
    g->headless_ = backend.get();
    g->frames_ = std::move(backend);
    g->ui_ = std::make_unique<engine::UiPointerRouter>(*g->engine_);
    return g;
}

void GameEngine::attach(Services& services) {
    assert(services_ == nullptr && "GameEngine::attach: services are already attached to this engine");
    services_ = &services;
    engine_->addServicePump([&services] { services.poll(); });
    if (services.chat() != nullptr) game::GameManager::Instance().chatClient = services.chat();
    if (services.realtime() != nullptr)
        matchLink_ = std::make_unique<game::RealtimeMatchLink>(room_, *services.realtime());
}

}  // namespace brimvale::wiring
