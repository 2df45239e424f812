// PhysicsMaterial: the surface of a collider, friction and bounciness (0: no bounce, 1: elastic).
// A plain value set on a Collider; the physics world keeps its own copy.
#pragma once

namespace engine {

struct PhysicsMaterial {
    float friction = 0.2f;
    float bounciness = 0.0f;
};

}  // namespace engine
