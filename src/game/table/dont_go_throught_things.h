// DontGoThroughtThings: on every ball. Each physics step it casts the ball's sphere along the way it
// moved since the last step and, if that passed through another collider, puts the ball back where
// the collider was met. A guard on top of the physics' own swept collision. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace engine {
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace game {

class DontGoThroughtThings : public engine::Component {
public:
    bool sendTriggerMessage = false;
    std::uint32_t layerMask = 0xFFFFFFFFu;
    float skinWidth = 0.1f;
    float minimumExtent = 0.0f;
    float partialExtent = 0.0f;
    float sqrMinimumExtent = 0.0f;
    engine::Vec3 previousPosition;
    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::Ref<engine::SphereCollider> myCollider;
    float radius = 0.0f;
    std::string TAG;
    bool aa = false;

    void start() override;
    void fixedUpdate() override;
};

}  // namespace game
