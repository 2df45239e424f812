#include "game/table/dont_go_throught_things.h"
#include "engine/scene_physics/collider.h"
#include "engine/scene_physics/rigidbody.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/table/ball_physics.h"

namespace game {

void DontGoThroughtThings::start() {
    engine::GameObject& b = gameObject();
    myRigidbody = b.getComponent<engine::Rigidbody>();
    myCollider = b.getComponent<engine::SphereCollider>();
    radius = BallPhysics::radius(b);
    previousPosition = BallPhysics::position(b);
    // A sphere's half-extents are all its radius.
    minimumExtent = radius;
    partialExtent = minimumExtent * (1.0f - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
    TAG = b.tag();
}

void DontGoThroughtThings::fixedUpdate() {
    engine::GameObject& b = gameObject();
    if (!BallPhysics::hasBody(b)) return;
    const engine::Vec3 pos = BallPhysics::position(b);
    const engine::Vec3 m = pos - previousPosition;
    const float sqr = m.sqrMagnitude();
    // Only motion is guarded: a ball placed by the game (re-spotted, dragged in hand) jumped further
    // than its speed carries it in one step, and casting along that jump would pull it back.
    const float dt = b.scene().engine() ? b.scene().engine()->time().fixedDeltaTime : 0.0f;
    const bool moved = std::sqrt(sqr) <= BallPhysics::velocity(b).magnitude() * dt * 1.5f + 1e-4f;
    if (moved && sqr > sqrMinimumExtent) {
        const float len = std::sqrt(sqr);
        auto hit = BallPhysics::sphereCast(b.scene(), previousPosition, radius, m, len, layerMask);
        if (hit && hit->object != nullptr && !hit->isTrigger && hit->object->tag() != TAG)
            BallPhysics::setPosition(b, previousPosition + m / len * hit->distance);
    }
    previousPosition = BallPhysics::position(b);
}

}  // namespace game
