// Scene: owns the GameObjects of one loaded scene (plus the persistent ones carried across loads) and
// traverses them for the frame's hooks. Objects are destroyed at the end of the frame, children before
// parents, with onDestroy called once per component. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Component;
class Engine;

class Scene {
public:
    explicit Scene(std::string name, Engine* engine = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine* engine() const { return engine_; }

    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Deep copy of `source` and its children with copies of their components (fields copied as they
    // are); the copy is a root object unless `parent` is given.
    GameObject& instantiate(const GameObject& source, GameObject* parent = nullptr);
    // Marks the object and its children for destruction at the end of the frame.
    void destroy(GameObject& object);

    // Lookups over objects that are active in the hierarchy, in creation order.
    GameObject* find(const std::string& name) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    template <class T>
    T* findObjectOfType() const {
        for (auto& o : objects_)
            if (!o->destroyRequested_ && o->activeInHierarchy())
                if (auto* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->destroyRequested_ && o->activeInHierarchy())
                for (auto* c : o->getComponents<T>()) out.push_back(c);
        return out;
    }
    // Every object (active or not, not yet destroyed), in creation order.
    std::vector<GameObject*> objects() const;

    // Calls `fn` on each enabled component of each active object, in creation order. Objects created
    // during the traversal are visited from the next traversal on.
    void forEachComponent(const std::function<void(Component&)>& fn);
    // Runs start on components that have not started yet (awake has run), in creation order.
    void runPendingStarts();
    // Applies the frame's deferred changes: re-parenting, then destruction. Returns objects destroyed.
    std::size_t applyDeferred();
    bool traversing() const { return traversalDepth_ > 0; }
    // Hands the persistent root objects (and their children) to `next`.
    void movePersistentTo(Scene& next);
    // Destroys everything now (scene unload); onDestroy once per component.
    void destroyAll();

    // While building, awake (and onEnable) of new components waits for endBuild, so a scene builder can
    // wire component fields before the components see them. SceneManager brackets every builder.
    void beginBuild() { building_ = true; }
    void endBuild();

private:
    friend class GameObject;
    friend class Component;
    void destroyNow(std::vector<GameObject*> doomed);
    void componentAdded(Component& c);
    void destroyComponentLater(Component& c);
    void queueReparent(GameObject& child, GameObject* parent, bool keepWorld);
    static void finishComponent(Component& c);
    struct Reparent {
        GameObject* child;
        GameObject* parent;
        bool keepWorld;
        std::weak_ptr<const bool> childAlive;
        std::weak_ptr<const bool> parentAlive;
    };

    std::string name_;
    Engine* engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Reparent> reparents_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> doomedComponents_;
    bool building_ = false;
    int traversalDepth_ = 0;
    bool destroyPending_ = false;
};

}  // namespace engine
