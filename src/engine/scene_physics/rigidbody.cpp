#include "engine/scene_physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/scene_physics/collider.h"
#include "engine/scene_physics/conversions.h"
#include "engine/scene_physics/physics_bridge.h"

namespace engine {

using namespace physics_conv;

brimvale::physics::BodyDesc Rigidbody::defaults() {
    brimvale::physics::BodyDesc d;
    d.mass = 1.0;
    d.drag = 0.0;
    d.angularDrag = 0.05;
    d.maxAngularVelocity = 7.0;
    return d;
}

brimvale::physics::World* Rigidbody::world() const {
    return bridge_ ? &bridge_->world() : nullptr;
}
bool Rigidbody::live() const {
    return bridge_ && bridge_->world().isValid(body_);
}

void Rigidbody::setMass(float m) {
    desc_.mass = m;
    if (live()) world()->setMass(body_, m);
}
void Rigidbody::setDrag(float d) {
    desc_.drag = d;
    if (live()) world()->setDrag(body_, d);
}
void Rigidbody::setAngularDrag(float d) {
    desc_.angularDrag = d;
    if (live()) world()->setAngularDrag(body_, d);
}
void Rigidbody::setUseGravity(bool on) {
    desc_.useGravity = on;
    if (live()) world()->setUseGravity(body_, on);
}
void Rigidbody::setMaxAngularVelocity(float w) {
    desc_.maxAngularVelocity = w;
    if (live()) world()->setMaxAngularVelocity(body_, w);
}
RigidbodyConstraints Rigidbody::constraints() const {
    RigidbodyConstraints c;
    for (int i = 0; i < 3; ++i) {
        c.freezePosition[i] = desc_.constraints.freezePosition[i];
        c.freezeRotation[i] = desc_.constraints.freezeRotation[i];
    }
    return c;
}
void Rigidbody::setConstraints(const RigidbodyConstraints& c) {
    for (int i = 0; i < 3; ++i) {
        desc_.constraints.freezePosition[i] = c.freezePosition[i];
        desc_.constraints.freezeRotation[i] = c.freezeRotation[i];
    }
    if (live()) world()->setConstraints(body_, desc_.constraints);
}

Vec3 Rigidbody::position() const {
    return live() ? toEngine(world()->position(body_)) : transform().position();
}
void Rigidbody::setPosition(Vec3 p) {
    transform().setPosition(p);
    desc_.position = toPhysics(p);
    if (live()) world()->setPosition(body_, toPhysics(p));
}
Vec3 Rigidbody::velocity() const {
    return toEngine(live() ? world()->velocity(body_) : desc_.velocity);
}
void Rigidbody::setVelocity(Vec3 v) {
    desc_.velocity = toPhysics(v);
    pendingSleep_ = false;
    if (live()) world()->setVelocity(body_, toPhysics(v));
}
Vec3 Rigidbody::angularVelocity() const {
    return toEngine(live() ? world()->angularVelocity(body_) : desc_.angularVelocity);
}
void Rigidbody::setAngularVelocity(Vec3 w) {
    desc_.angularVelocity = toPhysics(w);
    pendingSleep_ = false;
    if (live()) world()->setAngularVelocity(body_, toPhysics(w));
}

void Rigidbody::applyImpulse(Vec3 j) {
    if (live()) {
        world()->applyImpulse(body_, toPhysics(j));
        return;
    }
    desc_.velocity += toPhysics(j) / desc_.mass;
    pendingSleep_ = false;
}
void Rigidbody::applyImpulseAtPoint(Vec3 j, Vec3 worldPoint) {
    if (live()) {
        world()->applyImpulseAtPoint(body_, toPhysics(j), toPhysics(worldPoint));
        return;
    }
    // Not in a world yet: a temporary body gives the same change of velocity and spin.
    brimvale::physics::World scratch;
    brimvale::physics::BodyDesc d = desc_;
    d.position = toPhysics(transform().position());
    for (const auto* c : gameObject().getComponents<SphereCollider>()) d.radius = c->radius();
    const auto h = scratch.addBody(d);
    scratch.applyImpulseAtPoint(h, toPhysics(j), toPhysics(worldPoint));
    desc_.velocity = scratch.velocity(h);
    desc_.angularVelocity = scratch.angularVelocity(h);
    pendingSleep_ = false;
}
void Rigidbody::sleep() {
    desc_.velocity = {};
    desc_.angularVelocity = {};
    if (live())
        world()->sleep(body_);
    else
        pendingSleep_ = true;
}
void Rigidbody::wakeUp() {
    pendingSleep_ = false;
    if (live()) world()->wakeUp(body_);
}
bool Rigidbody::isSleeping() const {
    return live() ? world()->isSleeping(body_) : pendingSleep_;
}

void Rigidbody::onEnable() {
    if (PhysicsBridge* b = physicsBridgeOf(*this)) b->rigidbodyChanged(*this);
}
void Rigidbody::onDisable() {
    if (PhysicsBridge* b = physicsBridgeOf(*this)) b->rigidbodyRemoved(*this);
}
void Rigidbody::onDestroy() {
    if (PhysicsBridge* b = physicsBridgeOf(*this)) b->rigidbodyRemoved(*this);
}

}  // namespace engine
