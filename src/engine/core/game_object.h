// GameObject: a named, tagged node of a scene with a Transform and components.
// Created and owned by a Scene (Scene::createObject, Scene::instantiate); destroyed with
// Scene::destroy, which takes effect at the end of the frame. Main thread only.
#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents, keeping the world position when `keepWorld`. Refused (with a message naming
    // setParentLater) while the scene is traversing its objects.
    bool setParent(GameObject* parent, bool keepWorld = true);
    // Re-parents at the frame's defined point (end of the frame).
    void setParentLater(GameObject* parent, bool keepWorld = true);
    // Direct child by name (inactive children included), or a path "a/b".
    GameObject* findChild(const std::string& path) const;

    // Adds a component; awake runs now when the object is active, start before its first update.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Cloner cloner;
        if constexpr (std::is_copy_constructible_v<T>) {
            cloner = [](const Component& src) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(src));
            };
        }
        attach(std::move(c), std::move(cloner));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& slot : components_)
            if (auto* c = dynamic_cast<T*>(slot.component.get()); c && !slot.component->isDestroyed())
                return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& slot : components_)
            if (auto* c = dynamic_cast<T*>(slot.component.get()); c && !slot.component->isDestroyed())
                out.push_back(c);
        return out;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (auto* c = getComponent<T>()) return c;
        for (auto* child : children_)
            if (auto* c = child->getComponentInChildren<T>()) return c;
        return nullptr;
    }
    // Every component, in the order they were added.
    std::vector<Component*> components() const;
    // Destroys one component at the end of the frame.
    void destroyComponent(Component& c);

    // The object survives scene loads (only for root objects; children travel with their root).
    void dontDestroyOnLoad();
    bool persistent() const { return persistent_; }

    const LifeToken& lifeToken() const { return token_; }
    bool isDestroyed() const { return destroyRequested_; }

private:
    friend class Scene;
    friend class Component;
    using Cloner = std::function<std::unique_ptr<Component>(const Component&)>;
    struct Slot {
        std::unique_ptr<Component> component;
        Cloner cloner;
    };
    void attach(std::unique_ptr<Component> c, Cloner cloner);
    void propagateActivation(bool wasActive);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool persistent_ = false;
    bool destroyRequested_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<Slot> components_;
    LifeToken token_;
};

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace engine
