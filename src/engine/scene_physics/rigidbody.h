// Rigidbody: makes the object's SphereCollider a dynamic ball in the physics world. Velocities, spin,
// constraints, sleep and impulses. Main thread; safe between physics steps and from physics callbacks
// (which run after the step). Before its body exists (no bridge or no collider yet) the values are kept
// and handed over when it is created.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/physics/world.h"

namespace engine {

class PhysicsBridge;

struct RigidbodyConstraints {
    bool freezePosition[3] = {false, false, false};
    bool freezeRotation[3] = {false, false, false};
    static RigidbodyConstraints none() { return {}; }
    static RigidbodyConstraints freezePositionZ() {
        RigidbodyConstraints c;
        c.freezePosition[2] = true;
        return c;
    }
};

class Rigidbody : public Component {
public:
    float mass() const { return desc_.mass; }
    void setMass(float m);
    float drag() const { return desc_.drag; }
    void setDrag(float d);
    float angularDrag() const { return desc_.angularDrag; }
    void setAngularDrag(float d);
    bool useGravity() const { return desc_.useGravity; }
    void setUseGravity(bool on);
    float maxAngularVelocity() const { return desc_.maxAngularVelocity; }
    void setMaxAngularVelocity(float w);
    RigidbodyConstraints constraints() const;
    void setConstraints(const RigidbodyConstraints& c);

    Vec3 position() const;
    void setPosition(Vec3 p);  // teleports the body and its object; wakes it
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    void applyImpulse(Vec3 j);
    void applyImpulseAtPoint(Vec3 j, Vec3 worldPoint);  // the cue's strike: spin from the offset
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsBridge;
    brimvale::physics::World* world() const;
    bool live() const;
    brimvale::physics::BodyDesc desc_ = defaults();
    bool pendingSleep_ = false;
    static brimvale::physics::BodyDesc defaults();
    brimvale::physics::BodyHandle body_{};  // set by the bridge while the body exists
    PhysicsBridge* bridge_ = nullptr;
};

}  // namespace engine
