/*
 * Runs a separate physics world for each scene and ties colliders to it through entries. A
 * collider waits in pending_ until a step or query of its scene calls sync(), which creates its
 * body or static under a new id; entries_ is keyed by that id and byCollider_ leads back to it.
 * Events and hits carry the id as userValue, and colliderOf() turns it into a component again. A
 * Rigidbody holds a plain pointer to its world, so whatever ends a world or a body has to clear
 * that pointer.
 */
#include "engine/scene_physics/scene_physics.h"

#include "engine/core/engine.h"

#include <cassert>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/scene_physics/collider.h"
#include "engine/scene_physics/convert.h"
#include "engine/scene_physics/rigidbody.h"

namespace engine {

namespace P = brimvale::physics;

namespace {
// Set by the constructor and cleared by the destructor; components reach the runner through it and
// must expect null outside that span.
ScenePhysics* gCurrent = nullptr;

P::Constraints constraintsOf(const RigidbodyConstraints& c) {
    P::Constraints out;
    out.freezePosition[0] = c.freezePositionX;
    out.freezePosition[1] = c.freezePositionY;
    out.freezePosition[2] = c.freezePositionZ;
    out.freezeRotation[0] = c.freezeRotationX;
    out.freezeRotation[1] = c.freezeRotationY;
    out.freezeRotation[2] = c.freezeRotationZ;
    return out;
}

P::Material materialOf(const PhysicsMaterial& m) {
    P::Material out;
    out.friction = m.friction;
    out.bounciness = m.bounciness;
    return out;
}

// A disabled Rigidbody counts as none, which is how its sphere turns static when it is next built.
Rigidbody* liveBodyOn(GameObject& o) {
    Rigidbody* rb = o.getComponent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

template <class Hook>
void toComponents(GameObject* o, Hook hook) {
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return;
    // Checked per component as the loop goes, because an earlier hook may disable a later one.
    for (Component* c : o->components())
        if (c->isActiveAndEnabled()) hook(*c);
}
}  // namespace

ScenePhysics::ScenePhysics() {
    assert(gCurrent == nullptr && "only one ScenePhysics may be installed");
    gCurrent = this;
}

ScenePhysics::~ScenePhysics() {
    // The worlds die with this object, so bodies must forget them first; afterwards each Rigidbody
    // falls back on its stored fields.
    for (auto& [id, e] : entries_)
        if (Rigidbody* rb = e.body.get()) rb->world_ = nullptr;
    gCurrent = nullptr;
    // An engine that outlives its runner must not call it on shutdown (scene unload).
    if (Engine::exists() && Engine::get().physics() == this) Engine::get().setPhysics(nullptr);
}

ScenePhysics* ScenePhysics::current() {
    return gCurrent;
}

// Creates the world on first use. It lives on the heap, so the pointers held by Rigidbodies stay
// good when worlds_ takes in further scenes.
P::World& ScenePhysics::world(Scene& scene) {
    SceneWorld& sw = worlds_[&scene];
    if (!sw.world) sw.world = std::make_unique<P::World>();
    return *sw.world;
}

void ScenePhysics::add(Collider& c) {
    // Leaving first makes a repeated add harmless: the collider is never queued twice, nor queued
    // while an old entry of it remains.
    remove(c);
    pending_.push_back(Ref<Collider>(&c));
}

// Joins the world at the next step or query, so fields set right after addComponent count.
void ScenePhysics::addNow(Collider& c) {
    GameObject& o = c.gameObject();
    Scene& scene = o.scene();
    P::World& w = world(scene);
    // Each join takes a new id, so an event recorded for an earlier body or static of this
    // collider finds no entry and is dropped.
    std::uint64_t id = nextId_++;
    Entry e;
    e.collider = Ref<Collider>(&c);
    e.scene = &scene;
    e.layer = o.layer();
    Rigidbody* rb = liveBodyOn(o);
    auto* sphere = dynamic_cast<SphereCollider*>(&c);
    // Only a sphere that is not a trigger, with an active Rigidbody beside it, becomes a body. A
    // trigger sphere beside a Rigidbody turns static without the warning below, which is for other
    // shapes.
    if (rb && sphere && !c.isTrigger) {
        P::BodyDesc d;
        d.position = toPhysics(o.transform().transformPoint(c.center));
        d.rotation = toPhysics(o.transform().rotation());
        // These fields hold what the game set before joining, or the motion saved when the last
        // body was removed, so a rebuilt ball carries on moving.
        d.velocity = toPhysics(rb->velocity_);
        d.angularVelocity = toPhysics(rb->angularVelocity_);
        d.radius = sphere->worldRadius();
        d.mass = rb->mass_;
        d.drag = rb->drag_;
        d.angularDrag = rb->angularDrag_;
        d.maxAngularVelocity = rb->maxAngularVelocity_;
        d.useGravity = rb->useGravity_;
        d.constraints = constraintsOf(rb->constraints_);
        d.material = materialOf(c.material());
        d.layer = o.layer();
        d.userValue = id;
        e.dynamic = true;
        e.body = Ref<Rigidbody>(rb);
        e.bodyHandle = w.addBody(d);
        // From here on the Rigidbody's getters and setters reach the live body instead of the
        // stored fields.
        rb->world_ = &w;
        rb->handle_ = e.bodyHandle;
        if (rb->sleepRequested_) w.sleep(e.bodyHandle);
    } else {
        if (rb && !sphere)
            log().warn("'{}': only sphere colliders can be dynamic; this collider stays static", o.name());
        P::StaticDesc d;
        d.shape = c.worldShape();
        d.material = materialOf(c.material());
        d.layer = o.layer();
        d.userValue = id;
        d.isTrigger = c.isTrigger;
        d.triggerMode = c.triggerOnCentre ? P::TriggerMode::Centre : P::TriggerMode::Overlap;
        e.staticHandle = w.addStatic(d);
    }
    // The shape was built from this version, so sync() copies the pose again only after a later
    // change.
    e.transformVersion = o.transform().version();
    entries_.emplace(id, std::move(e));
    byCollider_[&c] = id;
}

void ScenePhysics::remove(Collider& c) {
    // Takes the collider out of the queue as well, or one disabled before its first step would
    // still be waiting; references to components already gone are cleared in the same pass.
    std::erase_if(pending_, [&](const Ref<Collider>& p) { return p.get() == &c || !p; });
    auto it = byCollider_.find(&c);
    if (it == byCollider_.end()) return;
    removeEntry(it->second);
}

// Works for an entry whose components are gone: the velocities are saved only if the Rigidbody
// still exists, but the body is taken out of the world either way. Saving comes before removeBody,
// which ends the handle.
void ScenePhysics::removeEntry(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Entry& e = it->second;
    auto wit = worlds_.find(e.scene);
    if (wit != worlds_.end() && wit->second.world) {
        P::World& w = *wit->second.world;
        if (e.dynamic) {
            if (Rigidbody* rb = e.body.get()) {
                if (w.isValid(e.bodyHandle)) {
                    rb->velocity_ = fromPhysics(w.velocity(e.bodyHandle));
                    rb->angularVelocity_ = fromPhysics(w.angularVelocity(e.bodyHandle));
                }
                rb->world_ = nullptr;
            }
            if (w.isValid(e.bodyHandle)) w.removeBody(e.bodyHandle);
        } else if (w.isValid(e.staticHandle)) {
            w.removeStatic(e.staticHandle);
        }
    }
    // Searched by id, since the collider reference may already be empty and could not give the
    // key. The cost grows with the number of colliders.
    for (auto bit = byCollider_.begin(); bit != byCollider_.end(); ++bit) {
        if (bit->second == id) {
            byCollider_.erase(bit);
            break;
        }
    }
    entries_.erase(it);
}

void ScenePhysics::refreshObject(GameObject& o) {
    // Nothing is rebuilt here; the colliders are queued and the choice between body and static
    // falls at the next sync, with the state of the Rigidbody at that time.
    for (Collider* c : o.getComponents<Collider>())
        if (c->isActiveAndEnabled()) add(*c);
}

void ScenePhysics::materialChanged(Collider& c) {
    auto it = byCollider_.find(&c);
    // A collider still in the queue has no entry and needs none, as addNow() reads its material
    // when it joins.
    if (it == byCollider_.end()) return;
    Entry& e = entries_.at(it->second);
    P::World& w = world(*e.scene);
    if (e.dynamic)
        w.setMaterial(e.bodyHandle, materialOf(c.material()));
    else
        w.setStaticMaterial(e.staticHandle, materialOf(c.material()));
}

Rigidbody* ScenePhysics::bodyOf(const Collider& c) const {
    auto it = byCollider_.find(&c);
    if (it == byCollider_.end()) return nullptr;
    // Null for a static collider, because only bodies fill in this reference.
    return entries_.at(it->second).body.get();
}

Collider* ScenePhysics::colliderOf(std::uint64_t userValue) const {
    auto it = entries_.find(userValue);
    return it == entries_.end() ? nullptr : it->second.collider.get();
}

// Brings the world up to date with the scene: colliders that are gone leave, transforms moved by the
// game and changed layers are copied in.
void ScenePhysics::sync(Scene& scene) {
    P::World& w = world(scene);
    if (!pending_.empty()) {
        std::vector<Ref<Collider>> later;
        std::vector<Ref<Collider>> now;
        // Swapping empties pending_ and leaves the loop a list of its own. Colliders of other
        // scenes are put back at the end to wait for their own sync; inactive ones are dropped,
        // and onEnable queues them again.
        now.swap(pending_);
        for (auto& ref : now) {
            Collider* c = ref.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (&c->gameObject().scene() != &scene) {
                later.push_back(ref);
                continue;
            }
            addNow(*c);
        }
        pending_.insert(pending_.end(), later.begin(), later.end());
    }
    // Collected first and removed after the loop, because removeEntry() erases from entries_,
    // which is being walked here.
    std::vector<std::uint64_t> gone;
    for (auto& [id, e] : entries_) {
        if (e.scene != &scene) continue;
        Collider* c = e.collider.get();
        if (!c || c->isDestroyed()) {
            gone.push_back(id);
            continue;
        }
        GameObject& o = c->gameObject();
        // The layer has no part in the transform version, so it is compared by itself against the
        // last value sent.
        if (o.layer() != e.layer) {
            e.layer = o.layer();
            if (e.dynamic)
                w.setLayer(e.bodyHandle, e.layer);
            else
                w.setStaticLayer(e.staticHandle, e.layer);
        }
        // writeBack() stores the version it produces, so a difference here means that something
        // else moved the object.
        if (o.transform().version() != e.transformVersion) {
            e.transformVersion = o.transform().version();
            if (e.dynamic) {
                w.setPosition(e.bodyHandle, toPhysics(o.transform().transformPoint(c->center)));
                w.setRotation(e.bodyHandle, toPhysics(o.transform().rotation()));
            } else {
                P::Shape s = c->worldShape();
                w.setStaticPose(e.staticHandle, s.centre, s.rotation);
            }
        }
    }
    for (auto id : gone) removeEntry(id);
}

void ScenePhysics::writeBack(Scene& scene) {
    P::World& w = world(scene);
    for (auto& [id, e] : entries_) {
        if (e.scene != &scene || !e.dynamic) continue;
        Collider* c = e.collider.get();
        // Sleeping bodies too: one that fell asleep at the end of this step still moved in it (a ball on
        // the cloth stops inside a step and sleeps at once).
        if (!c || !w.isValid(e.bodyHandle)) continue;
        Transform& t = c->gameObject().transform();
        t.setPosition(fromPhysics(w.position(e.bodyHandle)) - (t.rotation() * c->center));
        t.setRotation(fromPhysics(w.rotation(e.bodyHandle)));
        // Has to follow both setters, or the next sync would copy our own result back into the
        // body as if the game had moved it.
        e.transformVersion = t.version();
    }
}

void ScenePhysics::dispatch(Scene& scene) {
    P::World& w = world(scene);
    // Copy: callbacks may add or remove colliders, which must not disturb the lists being read.
    std::vector<P::ContactEvent> contacts = w.contactEvents();
    std::vector<P::TriggerEvent> triggers = w.triggerEvents();
    for (const P::ContactEvent& ev : contacts) {
        // Looked up anew for each event, since the callbacks of an earlier one may have removed a
        // collider; such an event is then skipped.
        Collider* a = colliderOf(ev.a.userValue);
        Collider* b = colliderOf(ev.b.userValue);
        if (!a || !b) continue;
        Ref<Collider> ra(a), rb(b);
        Collision forA{&b->gameObject(), b, fromPhysics(ev.relativeVelocity), fromPhysics(ev.point),
                       fromPhysics(ev.normal)};
        // The signs turn for the second object: a normal of (0, 1, 0) for A reaches B as (0, -1,
        // 0). The contact point is the same for both.
        Collision forB{&a->gameObject(), a, fromPhysics(-ev.relativeVelocity), fromPhysics(ev.point),
                       fromPhysics(-ev.normal)};
        toComponents(&a->gameObject(), [&](Component& c) { c.onCollisionEnter(forA); });
        // A's callbacks may have destroyed either collider, and B's report needs both.
        if (ra && rb) toComponents(&rb->gameObject(), [&](Component& c) { c.onCollisionEnter(forB); });
    }
    for (const P::TriggerEvent& ev : triggers) {
        Collider* trig = colliderOf(ev.trigger.userValue);
        Collider* other = colliderOf(ev.other.userValue);
        if (!trig || !other) continue;
        Ref<Collider> rt(trig), ro(other);
        bool enter = ev.kind == P::TriggerEvent::Kind::Enter;
        // The object that entered or left hears of it first, then the trigger's own object,
        // provided both colliders outlived the first round.
        toComponents(&other->gameObject(), [&](Component& c) {
            if (!rt) return;
            enter ? c.onTriggerEnter(*rt) : c.onTriggerExit(*rt);
        });
        if (!rt || !ro) continue;
        toComponents(&rt->gameObject(), [&](Component& c) {
            if (!ro) return;
            enter ? c.onTriggerEnter(*ro) : c.onTriggerExit(*ro);
        });
    }
}

void ScenePhysics::step(Scene& scene, float dt) {
    // The order matters: queued colliders and moves must be in before the step, and transforms
    // must be written before callbacks read them.
    sync(scene);
    world(scene).step(dt);
    writeBack(scene);
    dispatch(scene);
}

GameObject* ScenePhysics::pick(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance) {
    auto hit = raycast(scene, origin, direction, maxDistance);
    return hit ? hit->object : nullptr;
}

void ScenePhysics::sceneUnloaded(Scene& scene) {
    // Ids are gathered first because removal changes entries_. The world is erased last:
    // removeEntry() clears a Rigidbody's world pointer only while it can still find that world, so
    // erasing it earlier would leave the pointer dangling.
    std::vector<std::uint64_t> ids;
    for (auto& [id, e] : entries_)
        if (e.scene == &scene) ids.push_back(id);
    for (auto id : ids) removeEntry(id);
    worlds_.erase(&scene);
}

// An empty result means either that nothing was hit or that the collider hit no longer has a live
// component.
std::optional<PhysicsHit> ScenePhysics::toHit(const std::optional<P::RaycastHit>& h) const {
    if (!h) return std::nullopt;
    Collider* c = colliderOf(h->collider.userValue);
    if (!c) return std::nullopt;
    return PhysicsHit{c, &c->gameObject(), fromPhysics(h->point), fromPhysics(h->normal),
                      static_cast<float>(h->distance)};
}

std::optional<PhysicsHit> ScenePhysics::raycast(Scene& scene, Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers) {
    // A query syncs as a step does, so an object created or moved since the last step is already
    // found at its present place.
    sync(scene);
    return toHit(world(scene).raycast(toPhysics(origin), toPhysics(direction), maxDistance, layerMask,
                                      hitTriggers ? P::QueryTriggers::Collide : P::QueryTriggers::Ignore));
}

std::optional<PhysicsHit> ScenePhysics::sphereCast(Scene& scene, Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, std::uint32_t layerMask,
                                                   bool hitTriggers) {
    sync(scene);
    return toHit(world(scene).sphereCast(toPhysics(origin), radius, toPhysics(direction), maxDistance,
                                         layerMask,
                                         hitTriggers ? P::QueryTriggers::Collide : P::QueryTriggers::Ignore));
}

std::vector<Collider*> ScenePhysics::overlapSphere(Scene& scene, Vec3 centre, float radius,
                                                   std::uint32_t layerMask, bool hitTriggers) {
    sync(scene);
    std::vector<Collider*> out;
    for (const P::ColliderRef& r :
         world(scene).overlapSphere(toPhysics(centre), radius, layerMask,
                                    hitTriggers ? P::QueryTriggers::Collide : P::QueryTriggers::Ignore))
        if (Collider* c = colliderOf(r.userValue)) out.push_back(c);
    return out;
}

}  // namespace engine
