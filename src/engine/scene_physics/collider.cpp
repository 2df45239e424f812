#include "engine/scene_physics/collider.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/scene_physics/physics_bridge.h"

namespace engine {

PhysicsBridge* physicsBridgeOf(const Component& c) {
    Engine* e = c.scene().engine();
    return e ? dynamic_cast<PhysicsBridge*>(e->physics()) : nullptr;
}

void Collider::changed() {
    if (!isActiveAndEnabled()) return;
    if (PhysicsBridge* b = physicsBridgeOf(*this)) b->colliderChanged(*this);
}

void Collider::setIsTrigger(bool on) {
    isTrigger_ = on;
    changed();
}
void Collider::setCentreTrigger(bool on) {
    centreTrigger_ = on;
    changed();
}
void Collider::setMaterial(const PhysicsMaterial& m) {
    material_ = m;
    changed();
}
void Collider::setCenter(Vec3 c) {
    center_ = c;
    changed();
}
void SphereCollider::setRadius(float r) {
    radius_ = r;
    changed();
}
void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    changed();
}

void Collider::onEnable() {
    changed();
}
void Collider::onDisable() {
    if (PhysicsBridge* b = physicsBridgeOf(*this)) b->colliderRemoved(*this);
}
void Collider::onDestroy() {
    if (PhysicsBridge* b = physicsBridgeOf(*this)) b->colliderRemoved(*this);
}

}  // namespace engine
