// PhysicsMaterial: friction and bounciness of a collider's surface, as the scene sets them.
// A plain value held by colliders; the physics bridge hands it to the physics world.
#pragma once

#include "engine/physics/physics_types.h"

namespace engine {

struct PhysicsMaterial {
    using Combine = brimvale::physics::Combine;
    float friction = 0.6f;
    float bounciness = 0.0f;
    // Friction that falls with slip speed: friction + slipFriction * exp(-slipFrictionDecay * slip).
    float slipFriction = 0.0f;
    float slipFrictionDecay = 0.0f;
    Combine frictionCombine = Combine::Average;
    Combine bounceCombine = Combine::Average;

    brimvale::physics::Material toPhysics() const {
        brimvale::physics::Material m;
        m.friction = friction;
        m.bounciness = bounciness;
        m.slipFriction = slipFriction;
        m.slipFrictionDecay = slipFrictionDecay;
        m.frictionCombine = frictionCombine;
        m.bounceCombine = bounceCombine;
        return m;
    }
    static PhysicsMaterial fromPhysics(const brimvale::physics::Material& m) {
        return {static_cast<float>(m.friction),
                static_cast<float>(m.bounciness),
                static_cast<float>(m.slipFriction),
                static_cast<float>(m.slipFrictionDecay),
                m.frictionCombine,
                m.bounceCombine};
    }
};

}  // namespace engine
