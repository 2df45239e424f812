/*
 * Keeps one dialog object alive across scenes and opens it on request or when the network check
 * fails.
 */
#include "game/online/connection_lost_controller.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/core/game_manager.h"

namespace game {

void ConnectionLostController::start() {
    gameObject().dontDestroyOnLoad();
    GameManager& gm = GameManager::Instance();
    gm.connectionLost = this;
    // connectionLostWanted carries a request made before this object had registered; clearing it
    // afterwards means it is served once.
    if (gm.connectionLostWanted || (networkReachable && !networkReachable())) showDialog();
    gm.connectionLostWanted = false;
}

void ConnectionLostController::showDialog() {
    if (canvas) canvas->setActive(true);
}

void ConnectionLostController::closeApp() {
    if (engine::Engine::exists()) engine::Engine::get().quit();
}

void ConnectionLostController::destroy() {
    if (!isDestroyed() && !gameObject().isDestroyed()) scene().destroy(gameObject());
}

}  // namespace game
