// Colliders: the shapes of scene objects in the physics world. A SphereCollider on an object with a
// Rigidbody is a dynamic ball; every other collider is static (and may be a trigger volume). Colliders
// join the world of their scene when enabled and leave it when disabled or destroyed (ScenePhysics).
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/physics/shapes.h"
#include "engine/scene_physics/physics_material.h"

namespace engine {

class Collider : public Component {
public:
    bool isTrigger = false;
    // Pocket-style triggers report a ball only once its centre is inside, not when it grazes them.
    bool triggerOnCentre = false;
    Vec3 center;  // offset from the object's position, in its local axes

    const PhysicsMaterial& material() const { return material_; }
    void setMaterial(const PhysicsMaterial& m);

    void onEnable() override;
    void onDisable() override;

    // The world-space static shape of this collider (for static colliders and queries).
    virtual brimvale::physics::Shape worldShape() const = 0;

protected:
    PhysicsMaterial material_;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    // Radius in world units: radius times the object's X scale.
    float worldRadius() const;
    brimvale::physics::Shape worldShape() const override;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    brimvale::physics::Shape worldShape() const override;
};

// Any static shape of the physics library, given in world space (cushion jaws, the cloth plane).
// It follows the object's position but not its rotation or scale.
class ShapeCollider : public Collider {
public:
    brimvale::physics::Shape shape;
    brimvale::physics::Shape worldShape() const override;
};

}  // namespace engine
