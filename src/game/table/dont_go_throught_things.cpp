#include "game/table/dont_go_throught_things.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "game/table/ball_physics.h"

namespace game {

void DontGoThroughtThings::start() {
    engine::GameObject& b = gameObject();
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
    if (sqr > sqrMinimumExtent) {
        const float len = std::sqrt(sqr);
        auto hit = BallPhysics::sphereCast(b.scene(), previousPosition, radius, m, len, layerMask);
        if (hit && hit->object != nullptr && !hit->isTrigger && hit->object->tag() != TAG)
            BallPhysics::setPosition(b, previousPosition + m / len * hit->distance);
    }
    previousPosition = BallPhysics::position(b);
}

}  // namespace game
