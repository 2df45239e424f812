// World: bodies, statics and their accessors. The step is in world_step.cpp and the files of its
// phases (world_cloth, world_broad_phase, world_time_of_impact, world_contact), the queries in
// world_queries.cpp.
#include "engine/physics/world.h"

#include <algorithm>
#include <cassert>

namespace brimvale::physics {

// Stores bodies and static colliders in slot arrays and hands out handles made of an index and a
// generation. Adding reuses a freed slot or grows the array; removing marks the slot dead, changes
// its generation so old handles stop matching, and drops the contact and trigger keys that name
// its index. Edits to motion pass through shared helpers that zero frozen axes, cap the spin and
// wake the body. They also tell the step which cached results are stale: segValid for a body's
// current motion, negative safe radii for its clearance from statics, staticsDirty_ for the lists
// of statics.
World::World(const WorldSettings& settings) : settings_(settings) {}

// The reference points into bodies_, so do not hold it across addBody, which may grow the vector
// and move its elements. The handle is checked by assert alone; with NDEBUG the index is used as
// it comes.
World::Body& World::body(BodyHandle h) {
    assert(isValid(h) && "physics: stale or empty body handle");
    return bodies_[h.index];
}
const World::Body& World::body(BodyHandle h) const {
    assert(isValid(h) && "physics: stale or empty body handle");
    return bodies_[h.index];
}

// Generation 0 marks an empty handle and the index is bounds-checked before the slot is read, so
// an arbitrary handle can be tested. The generation comparison rejects a handle whose slot has
// since been given to another body.
bool World::isValid(BodyHandle h) const {
    return h.generation != 0 && h.index < bodies_.size() && bodies_[h.index].alive &&
           bodies_[h.index].generation == h.generation;
}
bool World::isValid(StaticHandle h) const {
    return h.generation != 0 && h.index < statics_.size() && statics_[h.index].alive &&
           statics_[h.index].generation == h.generation;
}

// Removed bodies leave dead slots behind, so the vector's size would overcount; this walks all the
// slots.
std::size_t World::bodyCount() const {
    return static_cast<std::size_t>(
        std::count_if(bodies_.begin(), bodies_.end(), [](const Body& b) { return b.alive; }));
}

// Takes a raw slot index and stamps it with the slot's present generation, so it must run before a
// removal changes that generation.
ColliderRef World::refOf(std::uint32_t i) const {
    ColliderRef r;
    r.kind = ColliderRef::Kind::Body;
    r.body = {i, bodies_[i].generation};
    r.userValue = bodies_[i].user;
    return r;
}
ColliderRef World::refOfStatic(std::uint32_t i) const {
    ColliderRef r;
    r.kind = ColliderRef::Kind::Static;
    r.staticCollider = {i, statics_[i].generation};
    r.userValue = statics_[i].d.userValue;
    r.isTrigger = statics_[i].d.isTrigger;
    return r;
}

bool World::onCloth(const Body& b) const {
    return settings_.cloth.enabled && b.c.freezePosition[settings_.cloth.axis];
}

// Clearing segValid matters as much as the sleep flag: the stored accelerations and segment end
// describe the motion before the change.
void World::wake(Body& b) {
    b.sleeping = false;
    b.sleepTimer = 0.0;
    b.segValid = false;
}

void World::applyConstraintsToVelocity(Body& b) const {
    for (int i = 0; i < 3; ++i) {
        if (b.c.freezePosition[i]) b.v[i] = 0.0;
        if (b.c.freezeRotation[i]) b.w[i] = 0.0;
    }
}

// rA and rB run from each centre to the contact point. Frozen axes are filtered from the changes,
// not from the resulting velocities, so what a body already had on such an axis is left alone.
void World::applyPairImpulse(Body& A, Body& B, const Vec3& rA, const Vec3& rB, const Vec3& p) {
    Vec3 dvA = p * A.invM, dwA = cross(rA, p) * A.invI;
    Vec3 dvB = p * -B.invM, dwB = cross(rB, p) * -B.invI;
    for (int i = 0; i < 3; ++i) {
        if (A.c.freezePosition[i]) dvA[i] = 0.0;
        if (A.c.freezeRotation[i]) dwA[i] = 0.0;
        if (B.c.freezePosition[i]) dvB[i] = 0.0;
        if (B.c.freezeRotation[i]) dwB[i] = 0.0;
    }
    A.v += dvA;
    A.w += dwA;
    B.v += dvB;
    B.w += dwB;
}

// Compares squares so that the usual case needs no square root. Scaling the whole vector keeps the
// spin axis: 300 rad/s under a cap of 150 is multiplied by 0.5. Returns true only when it changed
// the spin.
bool World::capAngular(Body& b) const {
    const double s2 = lengthSq(b.w);
    if (s2 <= b.maxW * b.maxW) return false;
    b.w *= b.maxW / std::sqrt(s2);
    b.segValid = false;
    return true;
}

BodyHandle World::addBody(const BodyDesc& d) {
    assert(d.radius > 0.0 && d.mass > 0.0 && "physics: a body needs a positive radius and mass");
    assert(d.layer >= 0 && d.layer < kLayerCount);
    std::uint32_t index;
    if (!freeBodies_.empty()) {
        index = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(bodies_.size());
        bodies_.emplace_back();
    }
    Body& b = bodies_[index];
    const std::uint32_t gen = b.generation;
    // Resets what a former occupant left in the slot, such as its sleep state and safe spheres.
    // The generation is carried across, or handles to the former body could match again.
    b = Body{};
    b.generation = gen;
    b.alive = true;
    b.p = d.position;
    b.q = d.rotation;
    b.v = d.velocity;
    b.w = d.angularVelocity;
    b.r = d.radius;
    b.m = d.mass;
    b.invM = 1.0 / d.mass;
    b.invI = 1.0 / (0.4 * d.mass * d.radius * d.radius);
    b.drag = d.drag;
    b.angularDrag = d.angularDrag;
    b.maxW = d.maxAngularVelocity;
    b.gravity = d.useGravity;
    b.c = d.constraints;
    b.mat = d.material;
    b.layer = d.layer;
    b.user = d.userValue;
    // Constraints come before the cap, so spin about a frozen axis does not use up part of the
    // allowed speed.
    applyConstraintsToVelocity(b);
    capAngular(b);
    return {index, gen};
}

void World::removeBody(BodyHandle h) {
    Body& b = body(h);
    // Taken while the old generation still stands, so the Exit events carry the handle the caller
    // knows. By the time they are read that handle is no longer valid; the user value still
    // identifies the body.
    const ColliderRef me = refOf(h.index);
    std::vector<std::uint64_t> keep;
    for (std::uint64_t k : insideTriggers_) {
        // Trigger keys hold the static in the high 32 bits and the body in the low 32. Copying the
        // survivors in order keeps the list sorted.
        if ((k & 0xFFFFFFFFu) == h.index) {
            triggerEvents_.push_back(
                {TriggerEvent::Kind::Exit, refOfStatic(static_cast<std::uint32_t>(k >> 32)), me});
        } else {
            keep.push_back(k);
        }
    }
    insideTriggers_.swap(keep);
    std::erase_if(contacts_, [&](std::uint64_t k) {
        // The mask strips the static bit from the high half, leaving the body index. The low half
        // is a body only in a body pair; in a static key the same number would name an unrelated
        // static.
        const auto a = static_cast<std::uint32_t>((k >> 32) & 0x7FFFFFFFu);
        const auto o = static_cast<std::uint32_t>(k & 0xFFFFFFFFu);
        const bool isStatic = (k >> 63) != 0;
        return a == h.index || (!isStatic && o == h.index);
    });
    b.alive = false;
    // Wraps to 1, not 0, because 0 is reserved for empty handles.
    b.generation = b.generation == 0xFFFFFFFFu ? 1 : b.generation + 1;
    freeBodies_.push_back(h.index);
}

Vec3 World::position(BodyHandle h) const {
    return body(h).p;
}
Quat World::rotation(BodyHandle h) const {
    return body(h).q;
}
Vec3 World::velocity(BodyHandle h) const {
    return body(h).v;
}
Vec3 World::angularVelocity(BodyHandle h) const {
    return body(h).w;
}
double World::radius(BodyHandle h) const {
    return body(h).r;
}
double World::mass(BodyHandle h) const {
    return body(h).m;
}
int World::layer(BodyHandle h) const {
    return body(h).layer;
}
const Constraints& World::constraints(BodyHandle h) const {
    return body(h).c;
}
double World::maxAngularVelocity(BodyHandle h) const {
    return body(h).maxW;
}
std::uint64_t World::userValue(BodyHandle h) const {
    return body(h).user;
}
bool World::isSleeping(BodyHandle h) const {
    return body(h).sleeping;
}
bool World::isOnCloth(BodyHandle h) const {
    return onCloth(body(h));
}

// Moves the body even along frozen axes: constraints act on velocity, not on a position set
// directly.
void World::setPosition(BodyHandle h, const Vec3& p) {
    Body& b = body(h);
    b.p = p;
    wake(b);
}
void World::setRotation(BodyHandle h, const Quat& q) {
    Body& b = body(h);
    // Normalizing divides by the length, so q must not be all zeros.
    b.q = normalized(q);
    wake(b);
}
void World::setVelocity(BodyHandle h, const Vec3& v) {
    // Cleared here because wake() below runs only for a non-zero result. Setting zero, or a
    // velocity lying wholly on frozen axes, changes the motion yet leaves the sleep state as it
    // was.
    body(h).segValid = false;
    Body& b = body(h);
    b.v = v;
    applyConstraintsToVelocity(b);
    if (lengthSq(b.v) > 0.0) wake(b);
}
void World::setAngularVelocity(BodyHandle h, const Vec3& w) {
    body(h).segValid = false;
    Body& b = body(h);
    b.w = w;
    applyConstraintsToVelocity(b);
    capAngular(b);
    if (lengthSq(b.w) > 0.0) wake(b);
}
void World::setRadius(BodyHandle h, double r) {
    assert(r > 0.0);
    Body& b = body(h);
    b.r = r;
    b.invI = 1.0 / (0.4 * b.m * r * r);
    // The clearances were measured for the old radius; a negative value marks them unknown.
    b.safeRadius = -1.0;
    b.triggerSafeRadius = -1.0;
    wake(b);
}
// Velocity and spin are kept, so momentum changes with the mass. A sleeping body stays asleep.
void World::setMass(BodyHandle h, double m) {
    body(h).segValid = false;
    assert(m > 0.0);
    Body& b = body(h);
    b.m = m;
    b.invM = 1.0 / m;
    b.invI = 1.0 / (0.4 * m * b.r * b.r);
}
void World::setDrag(BodyHandle h, double drag) {
    body(h).drag = drag;
}
void World::setAngularDrag(BodyHandle h, double angularDrag) {
    body(h).angularDrag = angularDrag;
}
// Lowering the cap trims the present spin at once; raising it gives back nothing trimmed earlier.
void World::setMaxAngularVelocity(BodyHandle h, double w) {
    body(h).segValid = false;
    Body& b = body(h);
    b.maxW = w;
    capAngular(b);
}
void World::setUseGravity(BodyHandle h, bool on) {
    body(h).segValid = false;
    Body& b = body(h);
    b.gravity = on;
    wake(b);
}
void World::setConstraints(BodyHandle h, const Constraints& c) {
    body(h).segValid = false;
    Body& b = body(h);
    b.c = c;
    applyConstraintsToVelocity(b);
    wake(b);
}
void World::setMaterial(BodyHandle h, const Material& m) {
    body(h).mat = m;
}
void World::setLayer(BodyHandle h, int layer) {
    assert(layer >= 0 && layer < kLayerCount);
    Body& b = body(h);
    b.layer = layer;
    // Which statics count as obstacles depends on the layer, so clearances found for the old layer
    // no longer apply.
    b.safeRadius = -1.0;
    b.triggerSafeRadius = -1.0;
}
void World::setUserValue(BodyHandle h, std::uint64_t v) {
    body(h).user = v;
}

// Acts through the centre and so adds no spin. An impulse of 1.55 on mass 0.05 adds 31 units/s.
void World::applyImpulse(BodyHandle h, const Vec3& j) {
    body(h).segValid = false;
    Body& b = body(h);
    b.v += j * b.invM;
    applyConstraintsToVelocity(b);
    wake(b);
}

void World::applyImpulseAtPoint(BodyHandle h, const Vec3& j, const Vec3& point) {
    body(h).segValid = false;
    Body& b = body(h);
    b.v += j * b.invM;
    // The lever arm is taken from the body's centre to the world point. For a ball of mass 0.05
    // and radius 0.16, an impulse of 1.55 at right angles to an offset of 0.05 gives 0.0775 x
    // 1953.125, about 151.4 rad/s, which a cap of 150 then trims.
    b.w += cross(point - b.p, j) * b.invI;
    applyConstraintsToVelocity(b);
    capAngular(b);
    wake(b);
}

void World::sleep(BodyHandle h) {
    body(h).segValid = false;
    Body& b = body(h);
    b.v = {};
    b.w = {};
    b.sleeping = true;
    b.sleepTimer = 0.0;
}

void World::wakeUp(BodyHandle h) {
    wake(body(h));
}

StaticHandle World::addStatic(const StaticDesc& d) {
    assert(d.layer >= 0 && d.layer < kLayerCount);
    std::uint32_t index;
    if (!freeStatics_.empty()) {
        index = freeStatics_.back();
        freeStatics_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(statics_.size());
        statics_.emplace_back();
    }
    Static& s = statics_[index];
    s.alive = true;
    s.d = d;
    // Bounds are computed from the stored, normalized rotation, so this must come before
    // shapeBounds.
    s.d.shape.rotation = normalized(d.shape.rotation);
    s.bounds = shapeBounds(s.d.shape);
    staticsDirty_ = true;
    return {index, s.generation};
}

void World::removeStatic(StaticHandle h) {
    assert(isValid(h) && "physics: stale or empty static handle");
    std::vector<std::uint64_t> keep;
    for (std::uint64_t k : insideTriggers_) {
        if ((k >> 32) == h.index) {
            // Queued at removal, while both generations are still current, so the Exit names the
            // static by the handle its owner holds.
            triggerEvents_.push_back({TriggerEvent::Kind::Exit, refOfStatic(h.index),
                                      refOf(static_cast<std::uint32_t>(k & 0xFFFFFFFFu))});
        } else {
            keep.push_back(k);
        }
    }
    insideTriggers_.swap(keep);
    // The top bit is tested first, since the low half of a body pair key is a body index that may
    // equal this one.
    std::erase_if(contacts_, [&](std::uint64_t k) { return (k >> 63) != 0 && (k & 0xFFFFFFFFu) == h.index; });
    Static& s = statics_[h.index];
    s.alive = false;
    s.generation = s.generation == 0xFFFFFFFFu ? 1 : s.generation + 1;
    freeStatics_.push_back(h.index);
    staticsDirty_ = true;
}

const Shape& World::shape(StaticHandle h) const {
    assert(isValid(h));
    return statics_[h.index].d.shape;
}

// Shape and bounds must change together, and the dirty flag tells the step that its view of the
// statics is out of date.
void World::setStaticPose(StaticHandle h, const Vec3& centre, const Quat& rotation) {
    assert(isValid(h));
    Static& s = statics_[h.index];
    s.d.shape.centre = centre;
    s.d.shape.rotation = normalized(rotation);
    s.bounds = shapeBounds(s.d.shape);
    staticsDirty_ = true;
}
void World::setStaticMaterial(StaticHandle h, const Material& m) {
    assert(isValid(h));
    statics_[h.index].d.material = m;
}
void World::setStaticLayer(StaticHandle h, int layer) {
    assert(isValid(h) && layer >= 0 && layer < kLayerCount);
    statics_[h.index].d.layer = layer;
    staticsDirty_ = true;
}
std::uint64_t World::userValue(StaticHandle h) const {
    assert(isValid(h));
    return statics_[h.index].d.userValue;
}

// Dead slots are skipped, so a world with no bodies counts as asleep.
bool World::allAsleep() const {
    return std::all_of(bodies_.begin(), bodies_.end(), [](const Body& b) { return !b.alive || b.sleeping; });
}

}  // namespace brimvale::physics
