/*
 * Creates the shared record on first use and puts its fields back at two depths: resetAllData()
 * clears the listed match fields one by one, while restoreDefaults() replaces the whole record.
 */
#include "game/core/game_manager.h"

namespace game {

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::Instance() {
    // Never destroyed: components may still read it while the process shuts down.
    if (instance == nullptr) instance = new GameManager();
    return *instance;
}

void GameManager::resetAllData() {
    readyToAnimateCoins = false;
    opponentDisconnected = false;
    opponentAskedRematch = false;
    offlineMode = false;
    stopTimer = false;
    ownSolids = false;
    playersHaveTypes = false;
    firstBallTouched = false;
    wasFault = false;
    validPot = false;
    hasCueInHand = false;
    ballsStriked = false;
    receivedInitPositions = false;
    solidPoted = 0;
    stripedPoted = 0;
    validPotsCount = 0;
    ballTouchedBand = 0;
    messageTime = 0.0f;
    offlinePlayer1OwnSolid = true;
    opponentActive = true;
    offlinePlayerTurn = 1;
    faultMessage.clear();
    ballTouchBeforeStrike = {};
}

void GameManager::resetTurnVariables() {
    stopTimer = false;
}

// Assigns into the existing object, so references already taken from Instance() stay valid.
// matchRoom and matchLog become null without being deleted.
void GameManager::restoreDefaults() {
    *this = GameManager();
}

}  // namespace game
