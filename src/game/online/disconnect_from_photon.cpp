/*
 * Forwards a scene control's disconnect request to the registered session manager, doing nothing
 * without one.
 */
#include "game/online/disconnect_from_photon.h"

#include "game/core/game_manager.h"
#include "game/online/play_fab_manager.h"

namespace game {

void DisconnectFromPhoton::Disconnect() {
    if (auto* session = GameManager::Instance().playfabManager.get()) session->DisconnecteFromPhoton();
}

}  // namespace game
