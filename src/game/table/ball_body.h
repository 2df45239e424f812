// The table's physics on scene objects: BallBody gives a ball its sphere body in the table's physics
// world while the ball's object is active; TableCollider stands for a static part of the table (the
// cushions, a pocket volume, the cups, the tray) so contacts and triggers can name it; TouchBox makes a
// sprite touchable. BallPhysics creates and reads them. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/physics/physics_types.h"

namespace game {

class BallBody : public engine::Component {
public:
    float radius = 0.16f;

    BallBody() = default;
    // A copy (instantiate) gets its own body when its object becomes active.
    BallBody(const BallBody& other) : engine::Component(other), radius(other.radius) {}

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    bool hasBody() const { return handle.generation != 0; }
    brimvale::physics::BodyHandle handle{};
    unsigned syncedVersion = ~0u;  // transform version last written by the physics
};

class TableCollider : public engine::Component {
public:
    std::uint64_t userValue = 0;
};

class TouchBox : public engine::Component {
public:
    engine::Vec3 size{1, 1, 0.1f};
};

}  // namespace game
