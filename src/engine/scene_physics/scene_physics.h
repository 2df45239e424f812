// ScenePhysics: the bridge between scenes and the physics library. It keeps one physics World per
// scene, adds and removes the colliders and rigidbodies that are enabled in it, copies moved transforms
// into the world before each step and body poses back after it, and then delivers contact and trigger
// callbacks to the components of both objects. The program creates one and installs it with
// Engine::setPhysics; components reach it through ScenePhysics::current(). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/physics_runner.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/physics/world.h"

namespace engine {

class Collider;
class Rigidbody;
class Scene;
class GameObject;

struct PhysicsHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
};

class ScenePhysics : public PhysicsRunner {
public:
    ScenePhysics();
    ~ScenePhysics() override;
    // The installed bridge, or nullptr when the program runs without physics.
    static ScenePhysics* current();

    // The scene's world, created on first use (a scene builder sets its settings and layers here).
    brimvale::physics::World& world(Scene& scene);

    void step(Scene& scene, float dt) override;
    GameObject* pick(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance) override;
    void sceneUnloaded(Scene& scene) override;

    // Queries over the scene's colliders; transforms moved since the last step are taken into account.
    std::optional<PhysicsHit> raycast(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance,
                                      std::uint32_t layerMask = 0xFFFFFFFFu, bool hitTriggers = true);
    std::optional<PhysicsHit> sphereCast(Scene& scene, Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance, std::uint32_t layerMask = 0xFFFFFFFFu,
                                         bool hitTriggers = true);
    std::vector<Collider*> overlapSphere(Scene& scene, Vec3 centre, float radius,
                                         std::uint32_t layerMask = 0xFFFFFFFFu, bool hitTriggers = true);

    // Called by the components.
    void add(Collider& c);
    void remove(Collider& c);
    void refreshObject(GameObject& o);
    void materialChanged(Collider& c);
    Rigidbody* bodyOf(const Collider& c) const;

private:
    struct Entry {
        Ref<Collider> collider;
        Ref<Rigidbody> body;
        Scene* scene = nullptr;
        bool dynamic = false;
        brimvale::physics::BodyHandle bodyHandle{};
        brimvale::physics::StaticHandle staticHandle{};
        unsigned transformVersion = 0;
        int layer = 0;
    };
    struct SceneWorld {
        std::unique_ptr<brimvale::physics::World> world;
    };
    void sync(Scene& scene);
    void addNow(Collider& c);
    void removeEntry(std::uint64_t id);
    void writeBack(Scene& scene);
    void dispatch(Scene& scene);
    Collider* colliderOf(std::uint64_t userValue) const;
    std::optional<PhysicsHit> toHit(const std::optional<brimvale::physics::RaycastHit>& h) const;

    std::map<const Scene*, SceneWorld> worlds_;
    std::map<std::uint64_t, Entry> entries_;  // by user value, in registration order
    std::map<const Collider*, std::uint64_t> byCollider_;
    std::uint64_t nextId_ = 1;
    std::vector<Ref<Collider>> pending_;  // enabled since the last sync, in enabling order
};

}  // namespace engine
