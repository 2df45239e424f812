/*
 * Holds the object tree and turns changes of activation into component hooks. setActive records
 * the old state of the whole subtree, flips the flag and lets propagateActivation compare old with
 * new for every recorded object. An object owns its components, while parent and child links are
 * plain pointers. Work that would disturb a running traversal, such as destroying a component or
 * re-parenting from a hook, is queued on the scene.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this), token_(std::make_shared<const bool>(true)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log().error("GameObject '{}': layer {} is outside 0..31; unchanged", name_, layer);
        return;
    }
    layer_ = layer;
}

namespace {
// Lists parents before their children, so hooks run from the top of the tree downwards.
void collectSubtree(GameObject& o, std::vector<std::pair<GameObject*, bool>>& out) {
    out.emplace_back(&o, o.activeInHierarchy());
    for (GameObject* c : o.children()) collectSubtree(*c, out);
}
}  // namespace

void GameObject::setActive(bool active) {
    if (active == active_) return;
    std::vector<std::pair<GameObject*, bool>> subtree;
    // Must run before active_ changes, or the old states would be lost. A child that is switched
    // off itself is recorded as false and stays false when its parent is switched on, so it gets
    // no hooks.
    collectSubtree(*this, subtree);
    active_ = active;
    for (auto& [obj, was] : subtree) obj->propagateActivation(was);
}

// Delivers the hooks of one object whose active-in-hierarchy state may have changed.
void GameObject::propagateActivation(bool wasActive) {
    // Computed afresh for each object because a hook delivered earlier in the loop may have
    // changed the tree's activation again.
    bool now = activeInHierarchy();
    if (now == wasActive || destroyRequested_) return;
    // Goes by index and rereads the size, since awake or onEnable may attach components and
    // reallocate the vector. The reference to the component survives that, as the vector stores
    // owning pointers.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i].component;
        if (c.destroyed_) continue;
        if (now) {
            if (!c.awoken_) {
                if (scene_->building_) continue;  // the scene build delivers it
                c.awoken_ = true;
                c.awake();
            }
            if (c.enabled_) c.onEnable();
            if (!c.started_) scene_->pendingStart_.push_back(&c);
        } else if (c.awoken_) {
            if (c.enabled_) c.onDisable();
            // Routines end here for disabled components too and are not resumed on reactivation;
            // timed calls are left alone.
            c.stopAllRoutines();
        }
    }
}

void GameObject::attach(std::unique_ptr<Component> c, Cloner cloner) {
    Component& ref = *c;
    // The owner has to be set before the scene is told, because a component reaches its object and
    // scene through it.
    ref.owner_ = this;
    components_.push_back({std::move(c), std::move(cloner)});
    scene_->componentAdded(ref);
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    for (auto& s : components_)
        if (!s.component->destroyed_) out.push_back(s.component.get());
    return out;
}

void GameObject::destroyComponent(Component& c) {
    scene_->destroyComponentLater(c);
}

bool GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (scene_->traversing()) {
        log().error(
            "GameObject::setParent('{}') refused: the scene is traversing its objects; "
            "use GameObject::setParentLater, which re-parents at the end of the frame",
            name_);
        return false;
    }
    // Starts at the new parent itself, so making an object its own parent is refused as well. A
    // null parent skips the loop and makes the object a root.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            log().error("GameObject::setParent('{}') refused: it would make the object its own ancestor",
                        name_);
            return false;
        }
    }
    // The world pose is taken before the links change, because afterwards it would be worked out
    // against the new parent.
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
    }
    return true;
}

void GameObject::setParentLater(GameObject* parent, bool keepWorld) {
    scene_->queueReparent(*this, parent, keepWorld);
}

// Takes one path segment per level and backtracks: for "a/b" with two children named "a", the
// second is searched when the first has no "b". Inactive children match too, while those awaiting
// destruction are skipped.
GameObject* GameObject::findChild(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (GameObject* c : children_) {
        if (c->destroyRequested_ || c->name_ != head) continue;
        if (slash == std::string::npos) return c;
        if (GameObject* deeper = c->findChild(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

void GameObject::dontDestroyOnLoad() {
    if (parent_) {
        log().warn("dontDestroyOnLoad('{}'): only root objects survive scene loads; ignored", name_);
        return;
    }
    persistent_ = true;
}

}  // namespace engine
