// PhysicsRunner: how the frame loop reaches the physics of a scene without knowing it. The physics
// bridge (engine/scene_physics) implements it and the program installs it with Engine::setPhysics.
// step() runs one fixed step and then delivers contact and trigger callbacks; pick() finds the nearest
// collider (triggers included) on a ray, for touches.
#pragma once

#include "engine/math/vector.h"

namespace engine {

class Scene;
class GameObject;

class PhysicsRunner {
public:
    virtual ~PhysicsRunner() = default;
    virtual void step(Scene& scene, float dt) = 0;
    virtual GameObject* pick(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance) = 0;
    // The scene is being unloaded: drop every body that belongs to it.
    virtual void sceneUnloaded(Scene& /*scene*/) {}
};

}  // namespace engine
