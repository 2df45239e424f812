// Collider components: SphereCollider and BoxCollider. With a Rigidbody on the same object a sphere
// collider is a dynamic body; without one any collider is static (or a trigger volume).
// Main thread; changes reach the physics at the next fixed step (or at once through the bridge).
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/scene_physics/physics_material.h"

namespace engine {

class PhysicsBridge;

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    // Pocket volumes: report a body only once its centre is inside (rather than on first overlap).
    bool centreTrigger() const { return centreTrigger_; }
    void setCentreTrigger(bool on);
    const PhysicsMaterial& material() const { return material_; }
    void setMaterial(const PhysicsMaterial& m);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    void changed();  // tells the bridge to rebuild this collider's physics object

private:
    bool isTrigger_ = false;
    bool centreTrigger_ = false;
    PhysicsMaterial material_;
    Vec3 center_{};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_ = 0.5f;
};

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

private:
    Vec3 size_{1, 1, 1};
};

// The bridge of the engine that owns `c`'s scene, or null when none is installed.
PhysicsBridge* physicsBridgeOf(const Component& c);

}  // namespace engine
