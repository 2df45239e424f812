// FakeShadowController: on every ball. Keeps a shadow picture under the ball, a little away from the
// table's centre, and removes it for good once the ball has left play. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class LockZPosition;

class FakeShadowController : public engine::Component {
public:
    engine::Ref<engine::GameObject> shadowTemplate;
    engine::Ref<engine::GameObject> shadow;
    float initZPos = 0.0f;
    engine::Ref<engine::GameObject> table;
    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<LockZPosition> script;

    void start() override;
    void update() override;
};

}  // namespace game
