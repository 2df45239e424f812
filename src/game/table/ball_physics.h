// BallPhysics: the few physics operations the table's components perform on a ball's rigid body and
// collider, and the sphere cast of aiming, in one place over the engine's physics components.
// Called from component hooks on the main thread, never from inside a physics step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/vector.h"

namespace engine {
class GameObject;
class Scene;
class PhysicsRunner;
}  // namespace engine

namespace game {

struct CastHit {
    engine::GameObject* object = nullptr;
    float distance = 0.0f;
    engine::Vec3 point;
    bool isTrigger = false;
};

class BallPhysics {
public:
    static bool hasBody(const engine::GameObject& ball);
    static engine::Vec3 velocity(const engine::GameObject& ball);
    static engine::Vec3 angularVelocity(const engine::GameObject& ball);
    static void setVelocity(engine::GameObject& ball, engine::Vec3 v);
    static void setAngularVelocity(engine::GameObject& ball, engine::Vec3 w);
    static void setMaxAngularVelocity(engine::GameObject& ball, float w);
    static bool isSleeping(const engine::GameObject& ball);
    static void sleep(engine::GameObject& ball);
    // Only the depth is frozen (a ball in play), or nothing (a ball leaving play falls).
    static void freezeDepthOnly(engine::GameObject& ball);
    static void clearConstraints(engine::GameObject& ball);
    static void applyImpulseAtPoint(engine::GameObject& ball, engine::Vec3 impulse, engine::Vec3 point);
    // Moves the body (and its object) at once.
    static void setPosition(engine::GameObject& ball, engine::Vec3 p);
    static engine::Vec3 position(const engine::GameObject& ball);
    // Sphere-collider radius times the object's X scale.
    static float radius(const engine::GameObject& ball);
    static float colliderRadius(const engine::GameObject& ball);
    // Gives the collider the out-of-play material of the table.
    static void setOutOfPlayMaterial(engine::GameObject& ball);

    // Scene set-up: a ball's rigid body and sphere collider (depth frozen, ball material, layer 8).
    static void addBallBody(engine::GameObject& ball, float radius);
    // Scene set-up: the table's cushions (objects tagged "bumper"), pocket volumes ("Pot1".."Pot6"),
    // pocket cups and the ball tray, as children of `table`. Returns the centre of each pocket's mouth.
    static std::vector<engine::Vec3> addTable(engine::Scene& scene, engine::GameObject& table);
    // A box collider for touches on a sprite (`size` in world units); a trigger that balls ignore.
    static void addTouchBox(engine::GameObject& object, engine::Vec3 size);
    // The physics of a scene as the frame loop runs it (the program installs it with Engine::setPhysics).
    static std::unique_ptr<engine::PhysicsRunner> makeRunner();
    // The fixed physics step of the table.
    static float fixedStep();

    // Nearest collider (triggers excluded) a sphere meets moving from `origin` along `dir` for at most
    // `maxDistance`, on the layers of `layerMask`.
    static std::optional<CastHit> sphereCast(engine::Scene& scene, engine::Vec3 origin, float radius,
                                             engine::Vec3 dir, float maxDistance, std::uint32_t layerMask);
};

}  // namespace game
