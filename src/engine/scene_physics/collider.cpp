/*
 * Joins scene colliders to the physics world: enable, disable and material changes go to the
 * current ScenePhysics, and do nothing when there is none. The worldShape() overrides compute a
 * fresh world-space shape from the transform on each call, so a caller must ask again after the
 * object moves.
 */
#include "engine/scene_physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/scene_physics/convert.h"
#include "engine/scene_physics/scene_physics.h"

namespace engine {

namespace P = brimvale::physics;

void Collider::setMaterial(const PhysicsMaterial& m) {
    material_ = m;
    if (ScenePhysics* p = ScenePhysics::current()) p->materialChanged(*this);
}

void Collider::onEnable() {
    if (ScenePhysics* p = ScenePhysics::current()) p->add(*this);
}

void Collider::onDisable() {
    if (ScenePhysics* p = ScenePhysics::current()) p->remove(*this);
}

float SphereCollider::worldRadius() const {
    return radius * std::fabs(transform().lossyScale().x);
}

P::Shape SphereCollider::worldShape() const {
    P::Shape s;
    s.kind = P::ShapeKind::Sphere;
    s.centre = toPhysics(transform().transformPoint(center));
    s.radius = worldRadius();
    return s;
}

P::Shape BoxCollider::worldShape() const {
    P::Shape s;
    s.kind = P::ShapeKind::Box;
    s.centre = toPhysics(transform().transformPoint(center));
    Vec3 sc = transform().lossyScale();
    // Absolute values keep a mirrored object's extents positive: size 2 at scale -3 gives a half
    // extent of 3.
    s.halfExtents = {std::fabs(size.x * sc.x) * 0.5, std::fabs(size.y * sc.y) * 0.5,
                     std::fabs(size.z * sc.z) * 0.5};
    s.rotation = toPhysics(transform().rotation());
    return s;
}

P::Shape ShapeCollider::worldShape() const {
    P::Shape s = shape;
    Vec3 p = transform().position();
    switch (s.kind) {
        case P::ShapeKind::Box:
        case P::ShapeKind::Sphere:
            s.centre = s.centre + toPhysics(p);
            break;
        case P::ShapeKind::Plane:
            // Moving a plane changes only its distance along the normal: normal (0, 1, 0), offset
            // 0.5 and an object at (3, 2, 0) give 0.5 + 2 = 2.5.
            s.offset += P::dot(s.normal, toPhysics(p));
            break;
    }
    return s;
}

}  // namespace engine
