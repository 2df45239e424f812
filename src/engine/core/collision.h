// What the physics tells a component about a contact or a trigger crossing.
// Delivered after the physics step, never during it.
#pragma once

#include "engine/math/vector.h"

namespace engine {

class GameObject;
class Component;

struct Collision {
    GameObject* other = nullptr;         // the object hit
    Component* otherCollider = nullptr;  // its collider component
    Vec3 relativeVelocity;               // this body's velocity minus the other's, at contact
    Vec3 point;                          // contact point in world space
    Vec3 normal;                         // contact normal, pointing from the other towards this body
};

}  // namespace engine
