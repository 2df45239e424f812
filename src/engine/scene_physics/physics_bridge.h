// PhysicsBridge: the engine's PhysicsRunner on our physics world. Keeps one body per Rigidbody +
// SphereCollider and one static per other collider of the scene, steps the world, writes positions
// back to transforms and then calls onCollisionEnter / onTriggerEnter / onTriggerExit on the objects
// involved (after the step, never during it). Also answers the game's queries (sphere casts, rays,
// overlaps) and holds the layer collision matrix. Main thread only; installed with Engine::setPhysics.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/physics_runner.h"
#include "engine/core/ref.h"
#include "engine/physics/world.h"

namespace engine {

class Collider;
class Rigidbody;
class Component;

struct PhysicsHit {
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
};

class PhysicsBridge : public PhysicsRunner {
public:
    explicit PhysicsBridge(const brimvale::physics::WorldSettings& settings = {});

    brimvale::physics::World& world() { return world_; }
    void setSettings(const brimvale::physics::WorldSettings& s) { world_.setSettings(s); }
    void ignoreLayerCollision(int a, int b, bool ignore = true) {
        world_.collisionMatrix().setCollides(a, b, !ignore);
    }

    // PhysicsRunner.
    void step(Scene& scene, float dt) override;
    GameObject* pick(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance) override;
    void sceneUnloaded(Scene& scene) override;

    // Queries: layerMask over object layers; colliders the cast starts inside are not reported.
    std::optional<PhysicsHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         std::uint32_t layerMask = 0xFFFFFFFFu, bool hitTriggers = true);
    std::optional<PhysicsHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      std::uint32_t layerMask = 0xFFFFFFFFu, bool hitTriggers = true);
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask = 0xFFFFFFFFu,
                                         bool hitTriggers = true);

    // Called by the components.
    void colliderChanged(Collider& c);
    void colliderRemoved(Collider& c);
    void rigidbodyChanged(Rigidbody& rb);
    void rigidbodyRemoved(Rigidbody& rb);

private:
    struct Record {
        Collider* collider = nullptr;
        Ref<Collider> alive;  // tells when the component is gone
        bool isBody = false;
        brimvale::physics::BodyHandle body{};
        brimvale::physics::StaticHandle staticCollider{};
        unsigned writtenVersion = 0;  // transform version after our last write
    };
    void build(std::uint64_t id, Record& r);
    void drop(Record& r);
    void syncFromTransforms();
    void writeBack();
    void deliver();
    Record* recordOf(std::uint64_t id);
    std::optional<PhysicsHit> hitOf(const std::optional<brimvale::physics::RaycastHit>& h);

    brimvale::physics::World world_;
    std::map<std::uint64_t, Record> records_;  // by user value, in creation order
    std::map<const Collider*, std::uint64_t> ids_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
