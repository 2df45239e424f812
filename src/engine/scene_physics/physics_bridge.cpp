/*
 * Keeps one physics world matched to the colliders it is told about, whatever their scene. A
 * collider gets a numeric id when first seen: ids_ leads from the component to the id and records_
 * from the id to its body or static, while the same id travels into the world as userValue and
 * comes back in events and query hits. A component change drops the old world object and builds a
 * new one. Both step() and the queries first copy in what the game has moved.
 */
#include "engine/scene_physics/physics_bridge.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/scene_physics/collider.h"
#include "engine/scene_physics/conversions.h"
#include "engine/scene_physics/rigidbody.h"

namespace engine {

using namespace physics_conv;
namespace ph = brimvale::physics;

namespace {
// The Rigidbody that is leaving while the bridge rebuilds its object's colliders as statics.
const Rigidbody* gLeaving = nullptr;

// Passing over gLeaving keeps a rebuild inside rigidbodyRemoved from giving a new body to the
// component that is on its way out.
Rigidbody* activeRigidbody(GameObject& o) {
    for (Rigidbody* rb : o.getComponents<Rigidbody>())
        if (rb != gLeaving && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

float maxScale(Vec3 s) {
    return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}
}  // namespace

PhysicsBridge::PhysicsBridge(const ph::WorldSettings& settings) : world_(settings) {}

// Gives null for an unknown id and for a collider whose component is gone, so callers can drop
// late events and hits with one test.
PhysicsBridge::Record* PhysicsBridge::recordOf(std::uint64_t id) {
    auto it = records_.find(id);
    return it == records_.end() || !it->second.alive ? nullptr : &it->second;
}

void PhysicsBridge::build(std::uint64_t id, Record& r) {
    Collider& c = *r.collider;
    GameObject& o = c.gameObject();
    Transform& t = o.transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 centre = t.transformPoint(c.center());
    Rigidbody* rb = activeRigidbody(o);
    auto* sphere = dynamic_cast<SphereCollider*>(&c);
    // A trigger takes the static branch even on an object with an active Rigidbody, and so does a
    // collider that is not a sphere.
    if (rb && sphere && !c.isTrigger()) {
        // Starting from desc_ brings back the velocities that drop() saved there; the pose is then
        // taken from the transform, which overrides the saved position.
        ph::BodyDesc d = rb->desc_;
        d.position = toPhysics(centre);
        d.rotation = toPhysics(t.rotation());
        d.radius = sphere->radius() * std::abs(scale.x);
        d.material = c.material().toPhysics();
        d.layer = o.layer();
        d.userValue = id;
        r.isBody = true;
        r.body = world_.addBody(d);
        rb->body_ = r.body;
        rb->bridge_ = this;
        // Applied once and then cleared, so a body that slept before a rebuild sleeps after it,
        // but a later rebuild does not repeat an old request.
        if (rb->pendingSleep_) world_.sleep(r.body);
        rb->pendingSleep_ = false;
    } else {
        ph::StaticDesc d;
        if (sphere) {
            d.shape.kind = ph::ShapeKind::Sphere;
            // A static sphere grows with the largest axis, a body only with X: radius 0.5 at scale
            // (1, 3, 2) gives 1.5 here and 0.5 for a body.
            d.shape.radius = sphere->radius() * maxScale(scale);
        } else if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
            d.shape.kind = ph::ShapeKind::Box;
            const Vec3 s = box->size();
            d.shape.halfExtents = {0.5 * s.x * std::abs(scale.x), 0.5 * s.y * std::abs(scale.y),
                                   0.5 * s.z * std::abs(scale.z)};
            d.shape.rotation = toPhysics(t.rotation());
        }
        d.shape.centre = toPhysics(centre);
        d.material = c.material().toPhysics();
        d.layer = o.layer();
        d.userValue = id;
        d.isTrigger = c.isTrigger();
        d.triggerMode = c.centreTrigger() ? ph::TriggerMode::Centre : ph::TriggerMode::Overlap;
        r.isBody = false;
        r.staticCollider = world_.addStatic(d);
    }
    // The pose just built is the current one, so the next sync has nothing to copy until the
    // version changes.
    r.writtenVersion = t.version();
}

// Motion has to be read before removeBody, while the handle still leads to the body. If the
// collider component is already gone, its object cannot be reached and the motion is not saved.
void PhysicsBridge::drop(Record& r) {
    if (r.isBody && world_.isValid(r.body)) {
        if (Collider* c = r.alive.get()) {
            for (Rigidbody* rb : c->gameObject().getComponents<Rigidbody>()) {
                // An object may hold several Rigidbodies; only the one that owns this body takes
                // over its motion.
                if (!(rb->body_ == r.body)) continue;
                // Keep the motion, so that re-enabling or a change of collider carries on from here.
                rb->desc_.position = world_.position(r.body);
                rb->desc_.velocity = world_.velocity(r.body);
                rb->desc_.angularVelocity = world_.angularVelocity(r.body);
                rb->pendingSleep_ = world_.isSleeping(r.body);
                rb->body_ = {};
            }
        }
        world_.removeBody(r.body);
    } else if (!r.isBody && world_.isValid(r.staticCollider)) {
        world_.removeStatic(r.staticCollider);
    }
    r.body = {};
    r.staticCollider = {};
}

// A collider keeps its id through rebuilds, so events that carry the id still find it afterwards.
// try_emplace uses up nextId_ only for a collider not seen before, and only a known one has
// something to drop first.
void PhysicsBridge::colliderChanged(Collider& c) {
    auto [it, fresh] = ids_.try_emplace(&c, nextId_);
    if (fresh) ++nextId_;
    const std::uint64_t id = it->second;
    Record& r = records_[id];
    if (!fresh) drop(r);
    r.collider = &c;
    r.alive = Ref<Collider>(&c);
    build(id, r);
}

void PhysicsBridge::colliderRemoved(Collider& c) {
    auto it = ids_.find(&c);
    if (it == ids_.end()) return;
    auto rec = records_.find(it->second);
    if (rec != records_.end()) {
        drop(rec->second);
        records_.erase(rec);
    }
    ids_.erase(it);
}

void PhysicsBridge::rigidbodyChanged(Rigidbody& rb) {
    for (Collider* c : rb.gameObject().getComponents<Collider>())
        if (c->isActiveAndEnabled()) colliderChanged(*c);
}

// Rebuilds the colliders that already have an id, so one that never joined is not brought in here.
// With gLeaving set, their spheres become statics unless another active Rigidbody is on the
// object. gLeaving must be reset afterwards, or that component would go on being skipped.
void PhysicsBridge::rigidbodyRemoved(Rigidbody& rb) {
    gLeaving = &rb;
    for (Collider* c : rb.gameObject().getComponents<Collider>())
        if (ids_.contains(c)) colliderChanged(*c);
    gLeaving = nullptr;
    rb.bridge_ = nullptr;
}

// Compares versions instead of poses: build() and writeBack() store the version they leave behind,
// so a different one means the transform changed since. If 7 was stored and the transform now
// reads 8, the pose is copied in and 8 is stored.
void PhysicsBridge::syncFromTransforms() {
    for (auto it = records_.begin(); it != records_.end();) {
        Record& r = it->second;
        Collider* c = r.alive.get();
        if (!c) {
            drop(r);
            // The component is gone, so the raw pointer serves only as a map key and must not be
            // dereferenced.
            ids_.erase(r.collider);
            it = records_.erase(it);
            continue;
        }
        GameObject& o = c->gameObject();
        Transform& t = o.transform();
        if (t.version() != r.writtenVersion) {
            const ph::Vec3 p = toPhysics(t.transformPoint(c->center()));
            if (r.isBody) {
                world_.setPosition(r.body, p);
                world_.setRotation(r.body, toPhysics(t.rotation()));
            } else {
                world_.setStaticPose(r.staticCollider, p, toPhysics(t.rotation()));
            }
            r.writtenVersion = t.version();
        }
        if (r.isBody && world_.layer(r.body) != o.layer()) world_.setLayer(r.body, o.layer());
        ++it;
    }
}

void PhysicsBridge::writeBack() {
    for (auto& [id, r] : records_) {
        // Every body, asleep too: one that fell asleep at the end of this step still moved in it.
        if (!r.isBody || !world_.isValid(r.body)) continue;
        Collider* c = r.alive.get();
        if (!c) continue;
        Transform& t = c->gameObject().transform();
        t.setPosition(toEngine(world_.position(r.body)) - (t.rotation() * c->center()));
        t.setRotation(toEngine(world_.rotation(r.body)));
        // Read after both setters; a version taken earlier would make the next sync treat our own
        // write as a move by the game.
        r.writtenVersion = t.version();
    }
}

void PhysicsBridge::deliver() {
    // Copies: a callback may change the world (remove a body, which reports trigger exits).
    const std::vector<ph::ContactEvent> contacts = world_.contactEvents();
    const std::vector<ph::TriggerEvent> triggers = world_.triggerEvents();
    auto each = [](GameObject& o, const auto& fn) {
        for (Component* comp : o.components())
            if (!comp->isDestroyed() && comp->isActiveAndEnabled()) fn(*comp);
    };
    for (const ph::ContactEvent& e : contacts) {
        Record* a = recordOf(e.a.userValue);
        Record* b = recordOf(e.b.userValue);
        if (!a || !b) continue;
        // References rather than plain pointers, because a callback may destroy either collider
        // while the event is still being delivered.
        Ref<Collider> ca = a->alive, cb = b->alive;
        Collision toA{&cb->gameObject(), cb.get(), toEngine(e.relativeVelocity), toEngine(e.point),
                      toEngine(e.normal)};
        // B sees the contact from its own side: a relative velocity of (2, 0, 0) for A becomes
        // (-2, 0, 0) for B, and the normal turns round likewise.
        Collision toB{&ca->gameObject(), ca.get(), toEngine(e.relativeVelocity * -1.0), toEngine(e.point),
                      toEngine(e.normal * -1.0)};
        each(ca->gameObject(), [&](Component& c) { c.onCollisionEnter(toA); });
        if (cb && ca) each(cb->gameObject(), [&](Component& c) { c.onCollisionEnter(toB); });
    }
    for (const ph::TriggerEvent& e : triggers) {
        Record* tr = recordOf(e.trigger.userValue);
        Record* other = recordOf(e.other.userValue);
        if (!tr || !other) continue;
        Ref<Collider> ct = tr->alive, co = other->alive;
        const bool enter = e.kind == ph::TriggerEvent::Kind::Enter;
        each(ct->gameObject(), [&](Component& c) {
            // Tested for each component, since the one called just before may have destroyed the
            // other collider.
            if (!co) return;
            enter ? c.onTriggerEnter(*co) : c.onTriggerExit(*co);
        });
        if (co && ct)
            each(co->gameObject(), [&](Component& c) {
                if (!ct) return;
                enter ? c.onTriggerEnter(*ct) : c.onTriggerExit(*ct);
            });
    }
}

// Syncing first lets the step start from where the game put things, and writing back before
// delivery lets callbacks read transforms that already hold the new positions.
void PhysicsBridge::step(Scene& /*scene*/, float dt) {
    syncFromTransforms();
    world_.step(dt);
    writeBack();
    deliver();
}

std::optional<PhysicsHit> PhysicsBridge::hitOf(const std::optional<ph::RaycastHit>& h) {
    if (!h) return std::nullopt;
    Record* r = recordOf(h->collider.userValue);
    if (!r) return std::nullopt;
    Collider* c = r->alive.get();
    return PhysicsHit{&c->gameObject(), c, toEngine(h->point), toEngine(h->normal),
                      static_cast<float>(h->distance)};
}

std::optional<PhysicsHit> PhysicsBridge::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                    float maxDistance, std::uint32_t layerMask,
                                                    bool hitTriggers) {
    // Without this a query would miss moves the game made since the last step.
    syncFromTransforms();
    return hitOf(world_.sphereCast(toPhysics(origin), radius, toPhysics(direction), maxDistance, layerMask,
                                   hitTriggers ? ph::QueryTriggers::Collide : ph::QueryTriggers::Ignore));
}

std::optional<PhysicsHit> PhysicsBridge::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, bool hitTriggers) {
    // A ray is a sphere of radius zero, so both kinds of query share one path.
    return sphereCast(origin, 0.0f, direction, maxDistance, layerMask, hitTriggers);
}

std::vector<Collider*> PhysicsBridge::overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask,
                                                    bool hitTriggers) {
    syncFromTransforms();
    std::vector<Collider*> out;
    for (const ph::ColliderRef& ref :
         world_.overlapSphere(toPhysics(centre), radius, layerMask,
                              hitTriggers ? ph::QueryTriggers::Collide : ph::QueryTriggers::Ignore))
        if (Record* r = recordOf(ref.userValue)) out.push_back(r->alive.get());
    return out;
}

GameObject* PhysicsBridge::pick(Scene& /*scene*/, Vec3 origin, Vec3 direction, float maxDistance) {
    const auto hit = raycast(origin, direction, maxDistance);
    return hit ? hit->gameObject : nullptr;
}

// The world is shared between scenes, so records leave one by one and those of other scenes stay.
// A record whose component is gone goes too, as its scene can no longer be asked.
void PhysicsBridge::sceneUnloaded(Scene& scene) {
    for (auto it = records_.begin(); it != records_.end();) {
        Collider* c = it->second.alive.get();
        if (!c || &c->scene() == &scene) {
            drop(it->second);
            ids_.erase(it->second.collider);
            it = records_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
