// PlayFabManager: a connection that drops during a match while the room keeps the player's place.
// The opponent's drop is shown as its app going to the background (the waiting countdown, the clock
// halted) and its return as the app coming back; this device's own drop halts its clock and shows
// that it reconnects, until the place is back or given up (then onDisconnected restarts the session).
#include "engine/log/log.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/match/game_controller_script.h"
#include "game/online/control_avatars.h"
#include "game/online/play_fab_manager.h"
#include "game/table/cue_controller.h"

namespace game {

namespace bp = brimvale::platform;
using brimvale::protocol::MatchEvent;

namespace {

// The table reacts as to the other device's pause and resume events.
void opponentAwayAtTable(bool away) {
    GameManager& gm = GameManager::Instance();
    auto* cue = gm.cueController.get();
    if (cue == nullptr) return;
    cue->OnEvent(away ? MatchEvent::TablePaused : MatchEvent::TableResumed, MatchPayload{std::int32_t{1}}, 0);
}

void opponentAwayWhileMatching(bool away) {
    GameManager& gm = GameManager::Instance();
    if (gm.MatchPlayersCanvas && gm.MatchPlayersCanvas->activeInHierarchy())
        if (auto* screen = gm.controlAvatars.get()) screen->opponentPaused(away);
}

}  // namespace

void PlayFabManager::onPlayerAway(const bp::Player& player) {
    engine::log().info("opponent {} lost its connection; its place is kept", player.userId);
    opponentAwayWhileMatching(true);
    opponentAwayAtTable(true);
}

void PlayFabManager::onPlayerBack(const bp::Player& player) {
    engine::log().info("opponent {} is back", player.userId);
    opponentAwayWhileMatching(false);
    opponentAwayAtTable(false);
}

void PlayFabManager::onReconnecting() {
    GameManager& gm = GameManager::Instance();
    auto* cue = gm.cueController.get();
    if (cue == nullptr) return;
    gm.stopTimer = true;
    if (auto* hud = gm.gameControllerScript.get()) {
        // At once: it explains why nothing moves.
        hud->messageTime = -1000.0f;
        hud->showMessage(StaticStrings::reconnecting);
    }
}

void PlayFabManager::onReconnected() {
    GameManager& gm = GameManager::Instance();
    auto* cue = gm.cueController.get();
    if (cue == nullptr) return;
    // The clock runs again unless a shot of this device's is under way (its end starts the next turn).
    if (!(cue->isServer && cue->shotMyTurnDone) && gm.opponentActive) gm.stopTimer = false;
    if (auto* hud = gm.gameControllerScript.get()) hud->hideBubble();
}

}  // namespace game
