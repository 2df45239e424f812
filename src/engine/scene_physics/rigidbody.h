// Rigidbody: makes the object's SphereCollider a dynamic body of its scene's physics world.
// Properties may be set before the body joins the world (they are applied then) or at any time after.
// Velocities are in world units per second, angular velocity in radians per second. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/world.h"

namespace engine {

enum class ForceMode { Impulse, VelocityChange };

struct RigidbodyConstraints {
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    static RigidbodyConstraints none() { return {}; }
    static RigidbodyConstraints freezeZ() {
        RigidbodyConstraints c;
        c.freezePositionZ = true;
        return c;
    }
    bool operator==(const RigidbodyConstraints&) const = default;
    brimvale::physics::Constraints toPhysics() const;
};

class ScenePhysics;

class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);
    const RigidbodyConstraints& constraints() const { return constraints_; }
    void setConstraints(const RigidbodyConstraints& c);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    Vec3 position() const;
    // Moves the body (and its object) at once, keeping its velocity.
    void setPosition(Vec3 p);

    void addForce(Vec3 impulse, ForceMode mode = ForceMode::Impulse);
    // An impulse at a world point: it also spins the ball (the cue's tip offset).
    void addForceAtPosition(Vec3 impulse, Vec3 point, ForceMode mode = ForceMode::Impulse);
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;

    // The body in the world, when it has joined one.
    bool inWorld() const;

private:
    friend class ScenePhysics;
    brimvale::physics::World* world() const;
    brimvale::physics::BodyHandle handle_{};
    brimvale::physics::World* world_ = nullptr;  // set by ScenePhysics while the body is in a world
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    float maxAngularVelocity_ = 7.0f;
    RigidbodyConstraints constraints_;
    Vec3 velocity_;         // while not in a world
    Vec3 angularVelocity_;  // while not in a world
    bool sleepRequested_ = false;
};

}  // namespace engine
