/*
 * Keeps a component's enabled state and passes its timed calls and routines to the Engine's
 * schedulers, with the component itself as owner. Delays become absolute game times here, so they
 * stretch or stall with the time scale.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

Component::Component() : token_(std::make_shared<const bool>(true)) {}

// Apart from the fresh token, just enabled_ is carried over: the copy counts as neither awoken nor
// started, whatever state the source is in.
Component::Component(const Component& other)
    : token_(std::make_shared<const bool>(true)), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    // Read before enabled_ changes, so that a component on an inactive object gets neither hook.
    bool wasLive = isActiveAndEnabled();
    enabled_ = on;
    // Before awake the flag is merely stored; GameObject::propagateActivation reads it once awake
    // has run.
    if (!owner_ || !awoken_) return;
    if (on && !wasLive && isActiveAndEnabled()) onEnable();
    if (!on && wasLive) onDisable();
}

void Component::invoke(const std::string& name, float delaySeconds, std::function<void()> fn) {
    Engine& e = Engine::get();
    // At game time 10, a delay of 2 is queued for 12; the repeat interval of 0 sets this apart
    // from invokeRepeating.
    e.timedCalls().add(*this, name, e.time().time + delaySeconds, 0.0f, std::move(fn));
}

void Component::invokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds,
                                std::function<void()> fn) {
    Engine& e = Engine::get();
    e.timedCalls().add(*this, name, e.time().time + delaySeconds, repeatSeconds, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) {
    Engine::get().timedCalls().cancel(*this, name);
}
void Component::cancelInvoke() {
    Engine::get().timedCalls().cancelAll(*this);
}
bool Component::isInvoking(const std::string& name) const {
    return Engine::get().timedCalls().pending(*this, name);
}

RoutineHandle Component::startRoutine(Routine routine) {
    Engine& e = Engine::get();
    return e.routines().start(*this, std::move(routine), e.time().time, e.time().frameCount);
}
void Component::stopRoutine(RoutineHandle handle) {
    Engine::get().routines().stop(handle);
}
void Component::stopAllRoutines() {
    Engine::get().routines().stopAll(*this);
}

}  // namespace engine
