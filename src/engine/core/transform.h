// Transform: where a GameObject is. Local position, rotation and scale relative to the parent;
// world values are derived through the parent chain on demand. Main thread only.
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 lossyScale() const;

    // Local point to world and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    void translate(Vec3 delta) { setPosition(position() + delta); }
    // Rotates about the world axis through `point` by `degrees`.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    // Incremented on every change, so caches (physics bodies) can tell the transform was set.
    unsigned version() const { return version_; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_ = Quat::identity();
    Vec3 localScale_ = Vec3::one();
    unsigned version_ = 0;
};

}  // namespace engine
