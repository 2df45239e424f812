// YouWinMessageChangeSprite: the end-of-frame message. Its own picture reads "won"; changeSprite puts
// the lost picture on it. loadWinnerScene, at the end of its "YouWinMessageAnimation", leaves the
// table: online for the winner screen, offline back to the menu. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/component.h"

namespace engine {
class Sprite;
}

namespace game {

class YouWinMessageChangeSprite : public engine::Component, public engine::AnimationEventReceiver {
public:
    std::shared_ptr<const engine::Sprite> other;

    void changeSprite();
    void loadWinnerScene();
    bool onAnimationEvent(const std::string& functionName) override;
};

}  // namespace game
