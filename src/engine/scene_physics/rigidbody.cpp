/*
 * Gives one interface to a body's properties and motion, whether or not it is in a physics world.
 * Setters store the value in the component and also pass it to the live body; velocity, position
 * and sleep are read from the body while there is one and from the component or transform
 * otherwise. ScenePhysics sets world_ and handle_ when it creates the body and reads the stored
 * fields to fill it.
 */
#include "engine/scene_physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/scene_physics/convert.h"
#include "engine/scene_physics/scene_physics.h"

namespace engine {

namespace P = brimvale::physics;

P::Constraints RigidbodyConstraints::toPhysics() const {
    P::Constraints out;
    out.freezePosition[0] = freezePositionX;
    out.freezePosition[1] = freezePositionY;
    out.freezePosition[2] = freezePositionZ;
    out.freezeRotation[0] = freezeRotationX;
    out.freezeRotation[1] = freezeRotationY;
    out.freezeRotation[2] = freezeRotationZ;
    return out;
}

// The gate for the rest of the class: null without a world or with a stale handle, and then
// callers work on the stored fields alone.
P::World* Rigidbody::world() const {
    return world_ && world_->isValid(handle_) ? world_ : nullptr;
}

bool Rigidbody::inWorld() const {
    return world() != nullptr;
}

void Rigidbody::setMass(float m) {
    // Stored even while a body exists, because a rebuilt body takes its mass from here.
    mass_ = m;
    if (auto* w = world()) w->setMass(handle_, m);
}
void Rigidbody::setDrag(float d) {
    drag_ = d;
    if (auto* w = world()) w->setDrag(handle_, d);
}
void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d;
    if (auto* w = world()) w->setAngularDrag(handle_, d);
}
void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (auto* w = world()) w->setUseGravity(handle_, on);
}
void Rigidbody::setMaxAngularVelocity(float v) {
    maxAngularVelocity_ = v;
    if (auto* w = world()) w->setMaxAngularVelocity(handle_, v);
}
void Rigidbody::setConstraints(const RigidbodyConstraints& c) {
    constraints_ = c;
    if (auto* w = world()) w->setConstraints(handle_, c.toPhysics());
}

// The stored velocity_ falls behind while the body moves; it is brought up to date when the body
// leaves the world.
Vec3 Rigidbody::velocity() const {
    if (auto* w = world()) return fromPhysics(w->velocity(handle_));
    return velocity_;
}
void Rigidbody::setVelocity(Vec3 v) {
    velocity_ = v;
    if (auto* w = world()) w->setVelocity(handle_, toPhysics(v));
}
Vec3 Rigidbody::angularVelocity() const {
    if (auto* w = world()) return fromPhysics(w->angularVelocity(handle_));
    return angularVelocity_;
}
void Rigidbody::setAngularVelocity(Vec3 v) {
    angularVelocity_ = v;
    if (auto* w = world()) w->setAngularVelocity(handle_, toPhysics(v));
}
Vec3 Rigidbody::position() const {
    if (auto* w = world()) return fromPhysics(w->position(handle_));
    return transform().position();
}
void Rigidbody::setPosition(Vec3 p) {
    transform().setPosition(p);
    // Moving only the transform would leave position() returning the body's old place until the
    // next sync.
    if (auto* w = world()) w->setPosition(handle_, toPhysics(p));
}

void Rigidbody::addForce(Vec3 impulse, ForceMode mode) {
    // A velocity change is scaled to an impulse: 3 units per second at mass 2 becomes 6, and the
    // division by mass below gives 3 again. That division needs a nonzero mass.
    Vec3 j = mode == ForceMode::VelocityChange ? impulse * mass_ : impulse;
    if (auto* w = world())
        w->applyImpulse(handle_, toPhysics(j));
    else
        velocity_ += j / mass_;
}

void Rigidbody::addForceAtPosition(Vec3 impulse, Vec3 point, ForceMode mode) {
    Vec3 j = mode == ForceMode::VelocityChange ? impulse * mass_ : impulse;
    if (auto* w = world())
        w->applyImpulseAtPoint(handle_, toPhysics(j), toPhysics(point));
    else
        velocity_ += j / mass_;
}

void Rigidbody::sleep() {
    if (auto* w = world()) {
        w->sleep(handle_);
    } else {
        velocity_ = {};
        angularVelocity_ = {};
        // Remembered so that the body is put to sleep as soon as it is created.
        sleepRequested_ = true;
    }
}
void Rigidbody::wakeUp() {
    sleepRequested_ = false;
    if (auto* w = world()) w->wakeUp(handle_);
}
bool Rigidbody::isSleeping() const {
    if (auto* w = world()) return w->isSleeping(handle_);
    return sleepRequested_;
}

void Rigidbody::onEnable() {
    if (ScenePhysics* p = ScenePhysics::current()) p->refreshObject(gameObject());
}

void Rigidbody::onDisable() {
    // Keep the motion so re-enabling resumes it, then let the collider become static again (or leave).
    if (auto* w = world()) {
        velocity_ = fromPhysics(w->velocity(handle_));
        angularVelocity_ = fromPhysics(w->angularVelocity(handle_));
    }
    // The old body leaves at once and the colliders are queued. When the next sync builds them,
    // this component no longer counts as active, so its sphere comes back as a static.
    if (ScenePhysics* p = ScenePhysics::current()) p->refreshObject(gameObject());
}

}  // namespace engine
