/*
 * Changes the end message's picture and leaves the table when its animation says so.
 * onAnimationEvent routes that event to loadWinnerScene, which picks the next scene by
 * offlineMode.
 */
#include "game/match/you_win_message_change_sprite.h"

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_manager.h"
#include "game/match/match_room.h"

namespace game {

void YouWinMessageChangeSprite::changeSprite() {
    if (auto* r = gameObject().getComponent<engine::SpriteRenderer>()) r->sprite = other;
}

void YouWinMessageChangeSprite::showOfflineWinner(int player) {
    // Player 1 maps to entry 0. For player 0 the subtraction gives -1, which becomes the largest
    // size_t and fails the range test, so the picture stays.
    const auto i = static_cast<std::size_t>(player - 1);
    if (i >= offlineWinners.size() || !offlineWinners[i]) return;
    if (auto* r = gameObject().getComponent<engine::SpriteRenderer>()) r->sprite = offlineWinners[i];
}

void YouWinMessageChangeSprite::loadWinnerScene() {
    GameManager& gm = GameManager::Instance();
    engine::SceneManager& scenes = engine::Engine::get().scenes();
    if (!gm.offlineMode) {
        scenes.load("WinnerScene");
        return;
    }
    gm.roomOwner = false;
    gm.resetAllData();
    scenes.load("Menu");
    if (gm.matchRoom) gm.matchRoom->setBackgroundTimeout(0.0f);
}

bool YouWinMessageChangeSprite::onAnimationEvent(const std::string& functionName) {
    if (functionName != "loadWinnerScene") return false;
    loadWinnerScene();
    return true;
}

}  // namespace game
