// Component: a behaviour attached to a GameObject. The engine calls its hooks from the frame loop on the
// main thread (see engine.h for the order). Hooks run only while the component is enabled and its object
// is active in the hierarchy. Never keep raw pointers to other objects across frames: use Ref<T>.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/collision.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
struct PointerEvent;

class Component {
public:
    Component();
    Component(const Component& other);  // copies fields for instantiate; a fresh identity, no owner
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Physics hooks, after the step that produced them.
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Component& /*otherCollider*/) {}
    virtual void onTriggerExit(Component& /*otherCollider*/) {}
    // Touches on this object's collider: down, every frame while held, lift.
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // The application went to the background (true) or came back (false).
    virtual void onApplicationPause(bool /*paused*/) {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;

    // Timed calls by name, in game time. A call of a destroyed component never runs.
    void invoke(const std::string& name, float delaySeconds, std::function<void()> fn);
    void invokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds,
                         std::function<void()> fn);
    void cancelInvoke(const std::string& name);
    void cancelInvoke();  // every pending call of this component
    bool isInvoking(const std::string& name) const;

    // Routines: starts `routine` now (it runs to its first wait); stopped with the component.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    const LifeToken& lifeToken() const { return token_; }
    bool isDestroyed() const { return destroyed_; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    LifeToken token_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace engine

// GameObject's templates need Component complete, and Component::getComponent needs GameObject.
#include "engine/core/game_object.h"
