// PotedBallsGUIController: the potted-balls panel ("PotedBallsGUI"). Once the groups are assigned it
// shows the seven balls of the left player's group on the left and the other group on the right, each
// packed towards the middle; a potted ball's picture plays its hide animation and the pictures further
// out close the gap. Balls potted before the panel exists are left out when it is built.
// BallUIController (on each picture) and ChangeBallsMessageText (the group message) belong to it.
// Scene components; main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace game {

class PotedBallsGUIController : public engine::Component {
public:
    engine::Ref<engine::GameObject> iconTemplate;
    engine::Ref<engine::GameObject> parent;
    std::vector<std::shared_ptr<const engine::Sprite>> sprite;
    float addPos = 2.3f;
    std::vector<engine::Ref<engine::GameObject>> balls;
    bool ownSolid = false;
    int potedBallNumber = 0;
    engine::Ref<engine::GameObject> ballsTypeMessage;
    engine::Ref<engine::GameObject> spotTemplate;
    std::vector<int> removedBallsSolid;
    std::vector<int> removedBallsStriped;
    int cc = 0;
    int cc1 = 0;
    bool potedBallsVisible = false;

    void start() override;
    void showPotedBalls(bool ownSolidValue);
    void hidePotedBall(int i);
    void moveOtherBalls();
    void addBall(bool isRight, int i);
    void setOwnSolid(bool solid) { ownSolid = solid; }
};

class BallUIController : public engine::Component, public engine::AnimationEventReceiver {
public:
    engine::Ref<PotedBallsGUIController> cont;

    void start() override;
    void moveOthersAfterPot();
    bool onAnimationEvent(const std::string& functionName) override;
};

class ChangeBallsMessageText : public engine::Component {
public:
    std::shared_ptr<const engine::Sprite> other;
    void changeSprite();
};

}  // namespace game
