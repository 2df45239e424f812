// YouWinMessageChangeSprite: the end-of-frame message. Its own picture reads "won"; changeSprite puts
// the lost picture on it, showOfflineWinner the picture naming the winner on a shared device.
// loadWinnerScene, at the end of its "YouWinMessageAnimation", leaves the table: online for the winner
// screen, offline back to the menu. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component.h"

namespace engine {
class Sprite;
}

namespace game {

class YouWinMessageChangeSprite : public engine::Component, public engine::AnimationEventReceiver {
public:
    std::shared_ptr<const engine::Sprite> other;
    // Offline: the pictures that name the winner, for player 1 and player 2 (set in the scene).
    std::vector<std::shared_ptr<const engine::Sprite>> offlineWinners;

    void changeSprite();
    // Puts the picture naming offline player `player` (1 or 2) as the winner on the message.
    void showOfflineWinner(int player);
    void loadWinnerScene();
    bool onAnimationEvent(const std::string& functionName) override;
};

}  // namespace game
