/*
 * Owns a scene's objects and takes their components through awake, onEnable, start, onDisable and
 * onDestroy. Components added during a build wait in pendingAwake_, and those that have had awake
 * wait in pendingStart_ for runPendingStarts. Removal has two stages: destroy and
 * destroyComponentLater only mark or queue, then applyDeferred runs the closing hooks and frees
 * the objects. The queues hold raw pointers, so entries are purged before the memory goes or are
 * checked through life tokens.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/physics_runner.h"
#include "engine/log/log.h"

namespace engine {

namespace {
int depthOf(const GameObject* o) {
    int d = 0;
    for (; o->parent(); o = o->parent()) ++d;
    return d;
}

// Keeps a traversal counter raised for the scope, so tree changes can be refused meanwhile.
struct TraversalGuard {
    // A count and not a flag, since a hook may begin another traversal inside this one.
    int& depth;
    explicit TraversalGuard(int& d) : depth(d) { ++depth; }
    ~TraversalGuard() { --depth; }
};
}  // namespace

Scene::Scene(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {}

Scene::~Scene() {
    destroyAll();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    return o;
}

// Outside a build, awake and onEnable run at once and start is left to runPendingStarts. The
// component is queued for start even when disabled; runPendingStarts keeps it waiting.
void Scene::componentAdded(Component& c) {
    GameObject& o = c.gameObject();
    if (building_) {
        pendingAwake_.push_back(&c);
        return;
    }
    if (!o.activeInHierarchy()) return;  // awake waits for activation
    c.awoken_ = true;
    c.awake();
    if (c.destroyed_) return;
    if (c.enabled_) c.onEnable();
    pendingStart_.push_back(&c);
}

void Scene::endBuild() {
    // Lowered first, so a component added by one of the awake calls below takes the immediate path
    // in componentAdded instead of waiting for another build.
    building_ = false;
    std::vector<Component*> awaken;
    awaken.swap(pendingAwake_);
    for (Component* c : awaken) {
        if (c->destroyed_ || c->awoken_ || !c->gameObject().activeInHierarchy()) continue;
        c->awoken_ = true;
        c->awake();
    }
    // A second pass, so that an onEnable can use the build's other active components after their
    // awake has run.
    for (Component* c : awaken) {
        if (c->destroyed_ || !c->awoken_ || !c->gameObject().activeInHierarchy()) continue;
        if (c->enabled_) c->onEnable();
        pendingStart_.push_back(c);
    }
}

GameObject& Scene::instantiate(const GameObject& source, GameObject* parent) {
    GameObject& copy = createObject(source.name_, parent);
    copy.tag_ = source.tag_;
    copy.layer_ = source.layer_;
    copy.active_ = source.active_;
    copy.transform_.localPosition_ = source.transform_.localPosition_;
    copy.transform_.localRotation_ = source.transform_.localRotation_;
    copy.transform_.localScale_ = source.transform_.localScale_;
    // Plain fields and children are copied before components are attached, so an awake run by
    // attach finds the subtree in place and an inactive copy is already marked as such. The
    // transform values are local ones, so the copy's world placement follows from its new parent.
    for (GameObject* child : source.children_)
        if (!child->destroyRequested_) instantiate(*child, &copy);
    for (auto& slot : source.components_) {
        if (slot.component->destroyed_) continue;
        // addComponent leaves the cloner empty for types that are not copy constructible.
        if (!slot.cloner) {
            log().error("instantiate('{}'): a component of this object cannot be copied; skipped",
                        source.name_);
            continue;
        }
        // The cloner is handed on so that the copy can itself be instantiated later.
        copy.attach(slot.cloner(*slot.component), slot.cloner);
    }
    return copy;
}

void Scene::destroy(GameObject& object) {
    if (object.destroyRequested_) return;
    // The explicit stack reaches the whole subtree, inactive children included. Life tokens stay
    // untouched here, so a Ref to a marked object still resolves until destroyNow resets it.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyRequested_ = true;
        for (GameObject* c : o->children_) stack.push_back(c);
    }
    destroyPending_ = true;
}

void Scene::destroyComponentLater(Component& c) {
    if (c.destroyed_) return;
    // destroyed_ is not set yet, so the component keeps working until applyDeferred. It may be
    // queued twice; finishComponent ignores the second entry.
    doomedComponents_.push_back(&c);
}

void Scene::queueReparent(GameObject& child, GameObject* parent, bool keepWorld) {
    // A null parent means "make it a root" and also yields an expired token, which is why
    // applyDeferred checks the pointer before the token.
    reparents_.push_back(
        {&child, parent, keepWorld, child.lifeToken(),
         parent ? std::weak_ptr<const bool>(parent->lifeToken()) : std::weak_ptr<const bool>()});
}

GameObject* Scene::find(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroyRequested_ && o->name_ == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyRequested_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyRequested_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyRequested_) out.push_back(o.get());
    return out;
}

void Scene::forEachComponent(const std::function<void(Component&)>& fn) {
    TraversalGuard guard(traversalDepth_);
    // Both counts are fixed before their loops, and indexes are used because fn may append and
    // reallocate the vectors. The objects and components stay put, being held by unique_ptr.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyRequested_ || !o->activeInHierarchy()) continue;
        const std::size_t n = o->components_.size();
        for (std::size_t k = 0; k < n; ++k) {
            Component& c = *o->components_[k].component;
            if (c.destroyed_ || !c.enabled_ || !c.started_) continue;
            fn(c);
            if (o->destroyRequested_ || !o->activeInHierarchy()) break;
        }
    }
}

void Scene::runPendingStarts() {
    if (pendingStart_.empty()) return;
    TraversalGuard guard(traversalDepth_);
    std::vector<Component*> batch;
    // Swapped out so that components queued by a start call land in the emptied list and wait for
    // the next run.
    batch.swap(pendingStart_);
    for (Component* c : batch) {
        if (c->destroyed_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            // Starts once it is both enabled and active; activation queues it again, enabling does not,
            // so keep disabled components waiting here.
            if (c->gameObject().activeInHierarchy() && !c->gameObject().isDestroyed())
                pendingStart_.push_back(c);
            continue;
        }
        c->started_ = true;
        c->start();
    }
}

// A component that never had awake gets neither hook. The token is reset last, so a Ref to the
// component still resolves inside its own onDisable and onDestroy, and destroyed_ turns a repeated
// call into a no-op.
void Scene::finishComponent(Component& c) {
    if (c.destroyed_) return;
    bool live = c.awoken_ && c.isActiveAndEnabled();
    if (live) c.onDisable();
    if (c.awoken_) c.onDestroy();
    c.destroyed_ = true;
    if (Engine::exists()) {
        Engine::get().timedCalls().cancelAll(c);
        Engine::get().routines().stopAll(c);
    }
    c.token_.reset();
}

std::size_t Scene::applyDeferred() {
    if (!reparents_.empty()) {
        std::vector<Reparent> moves;
        moves.swap(reparents_);
        for (auto& m : moves) {
            if (m.childAlive.expired() || m.child->destroyRequested_) continue;
            GameObject* parent = m.parent;
            if (parent && (m.parentAlive.expired() || parent->destroyRequested_)) continue;
            m.child->setParent(parent, m.keepWorld);
        }
    }
    if (!doomedComponents_.empty()) {
        std::vector<Component*> doomed;
        doomed.swap(doomedComponents_);
        // A finished component stays in its slot, marked destroyed, until its GameObject is freed;
        // getComponent passes over it.
        for (Component* c : doomed) {
            finishComponent(*c);
            pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), c),
                                pendingStart_.end());
        }
    }
    if (!destroyPending_) return 0;
    destroyPending_ = false;
    std::vector<GameObject*> doomed;
    for (auto& o : objects_)
        if (o->destroyRequested_) doomed.push_back(o.get());
    std::size_t n = doomed.size();
    destroyNow(std::move(doomed));
    return n;
}

// Sorting by falling depth puts a grandchild (2) before its parent (1) and the root (0), while the
// stable sort keeps creation order within a depth.
void Scene::destroyNow(std::vector<GameObject*> doomed) {
    // Children before parents; among equals, creation order.
    std::stable_sort(doomed.begin(), doomed.end(),
                     [](const GameObject* a, const GameObject* b) { return depthOf(a) > depthOf(b); });
    // The hooks of the whole batch run before any of its objects is freed, so an onDestroy can
    // still reach the others. The mark is set here too because destroyAll passes objects that
    // destroy never saw.
    for (GameObject* o : doomed) {
        o->destroyRequested_ = true;
        for (auto& slot : o->components_) finishComponent(*slot.component);
    }
    for (GameObject* o : doomed) {
        o->token_.reset();
        // Only a surviving parent needs its child list mended; a doomed one is freed along with
        // the list.
        if (o->parent_ && !o->parent_->destroyRequested_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        }
    }
    // This test reads the components, so the queues must be purged before objects_ releases them.
    auto isDoomed = [](const Component* c) { return c->destroyed_; };
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), isDoomed),
                        pendingStart_.end());
    pendingAwake_.erase(std::remove_if(pendingAwake_.begin(), pendingAwake_.end(), isDoomed),
                        pendingAwake_.end());
    doomedComponents_.erase(std::remove_if(doomedComponents_.begin(), doomedComponents_.end(), isDoomed),
                            doomedComponents_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return o->destroyRequested_; }),
                   objects_.end());
}

void Scene::movePersistentTo(Scene& next) {
    auto rootOf = [](GameObject* o) {
        while (o->parent_) o = o->parent_;
        return o;
    };
    std::vector<std::unique_ptr<GameObject>> keep;
    for (auto& o : objects_) {
        // A marked object stays behind even under a persistent root; destroyNow then unlinks it
        // from that surviving parent.
        if (o->destroyRequested_) continue;
        if (rootOf(o.get())->persistent_) {
            o->scene_ = &next;
            keep.push_back(std::move(o));
        }
    }
    // Moving objects out left null pointers that other loops over objects_ would dereference.
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (auto& o : keep) {
        for (auto& slot : o->components_) {
            Component* c = slot.component.get();
            // A start still owed moves along with its component, or it would be lost with the old
            // scene.
            auto it = std::find(pendingStart_.begin(), pendingStart_.end(), c);
            if (it != pendingStart_.end()) {
                pendingStart_.erase(it);
                next.pendingStart_.push_back(c);
            }
        }
        next.objects_.push_back(std::move(o));
    }
}

void Scene::destroyAll() {
    std::vector<GameObject*> doomed;
    for (auto& o : objects_) doomed.push_back(o.get());
    if (!doomed.empty()) destroyNow(std::move(doomed));
    reparents_.clear();
}

}  // namespace engine
