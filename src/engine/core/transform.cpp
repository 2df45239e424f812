/*
 * Stores only local values and derives world ones by recursing through the owner's parent chain,
 * so nothing is cached and a moved parent shows at once. World setters convert into the parent's
 * space and end in the local setters, which raise version_. That counter covers this transform's
 * own changes, not those of its ancestors.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++version_;
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = q;
    ++version_;
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    ++version_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotate, then translate: with scale 2, a 90 degree turn about Z and position
    // (5,0,0), local (1,0,0) becomes (5,2,0) in the parent.
    Vec3 p = localRotation_ * scale(localScale_, local) + localPosition_;
    if (const Transform* up = parent()) return up->transformPoint(p);
    return p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 inParent = world;
    if (const Transform* up = parent()) inParent = up->inverseTransformPoint(world);
    Vec3 r = localRotation_.inverse() * (inParent - localPosition_);
    // A zero scale flattens its axis, so the original coordinate is lost; 0 is returned instead of
    // dividing by zero.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z)};
}

Vec3 Transform::position() const {
    if (const Transform* up = parent()) return up->transformPoint(localPosition_);
    return localPosition_;
}

void Transform::setPosition(Vec3 world) {
    if (const Transform* up = parent())
        setLocalPosition(up->inverseTransformPoint(world));
    else
        setLocalPosition(world);
}

Quat Transform::rotation() const {
    if (const Transform* up = parent()) return (up->rotation() * localRotation_).normalized();
    return localRotation_;
}

void Transform::setRotation(Quat world) {
    if (const Transform* up = parent())
        setLocalRotation((up->rotation().inverse() * world).normalized());
    else
        setLocalRotation(world.normalized());
}

Vec3 Transform::lossyScale() const {
    // Multiplies per axis and ignores rotations, so it is inexact when a rotated child sits under
    // a non-uniform scale.
    if (const Transform* up = parent()) return engine::scale(up->lossyScale(), localScale_);
    return localScale_;
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    Vec3 p = position();
    setPosition(point + q * (p - point));
    setRotation(q * rotation());
}

}  // namespace engine
