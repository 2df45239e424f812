#include "game/online/control_avatars.h"

#include "game/core/game_manager.h"

namespace game {

void ControlAvatars::awake() {
    GameManager::Instance().controlAvatars = this;
}

void ControlAvatars::hideLongTimeMessage() {
    if (longTimeMessage) longTimeMessage->setActive(false);
}

void ControlAvatars::playerDisconnected() {
    endedWithOpponentGone = true;
}

void ControlAvatars::hideMessageBubble() {
    if (messageBubble) messageBubble->setActive(false);
}

void ControlAvatars::opponentPaused(bool paused) {
    GameManager::Instance().opponentActive = !paused;
    if (messageBubble) messageBubble->setActive(paused);
}

}  // namespace game
