/*
 * Moves keyed poses onto a game object and its children, and calls functions as the play time
 * passes event times. play picks a clip, resets the time and writes the first pose; lateUpdate
 * then turns frame time into a scaled step for advance, which writes poses through apply and calls
 * handlers through fire. A handler may start another clip in the middle of advance, so playCount_
 * serves as a generation number: once it differs from the value taken at the start of the step,
 * advance returns and leaves the new clip's state alone.
 */
#include "engine/animation/animator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// The name is copied first because the clip is then moved away. A name already in use gets the new
// clip, but clip_ still holds the old one, so a clip being played runs on unchanged until the next
// play.
void Animator::addClip(AnimationClip clip) {
    std::string name = clip.name;
    clips_[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

void Animator::bindEvent(const std::string& functionName, std::function<void()> fn) {
    bound_[functionName] = std::move(fn);
}

bool Animator::play(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        log().warn("animator on \"{}\" has no clip \"{}\"", gameObject().name(), name);
        return false;
    }
    clip_ = it->second;
    current_ = name;
    time_ = 0;
    playing_ = true;
    // Counts restarts of the same clip too, so an advance in progress notices them.
    ++playCount_;
    apply(*clip_, 0);
    return true;
}

void Animator::stop() {
    playing_ = false;
}

// A clip that was started earlier wins over defaultClip.
void Animator::start() {
    if (!defaultClip.empty() && !playing_) play(defaultClip);
}

void Animator::lateUpdate() {
    if (!playing_) return;
    Engine* e = scene().engine();
    if (!e) return;
    advance((unscaledTime ? e->time().unscaledDeltaTime : e->time().deltaTime) * speed);
}

void Animator::advance(float dt) {
    if (!playing_ || !clip_) return;
    auto clip = clip_;  // keeps the clip alive while handlers run
    float len = clip->length();
    float from = time_;
    float to = time_ + dt;
    std::uint64_t generation = playCount_;
    // A looping clip of length 0 would never leave the while loop, as subtracting len changes
    // nothing, so it takes the path below and ends.
    if (clip->loop && len > 0) {
        // Fire the events passed, wrapping around the end as often as needed.
        while (to >= len && playing_ && generation == playCount_) {
            // Each pass runs to the clip's end, then carries the rest over. With length 1, time
            // 0.9 and dt 1.3, the passes cover (0.9, 1], (0, 1] and (0, 0.2]. The open lower bound
            // keeps an event that fired at the end of one step from firing again in the next.
            apply(*clip, len);
            for (auto& ev : clip->events) {
                float et = ev.time < 0 ? len : ev.time;
                if (et > from && et <= len) fire(ev.functionName);
                if (generation != playCount_) return;
            }
            from = 0;
            to -= len;
        }
        if (!playing_ || generation != playCount_) return;
        time_ = to;
        apply(*clip, to);
        for (auto& ev : clip->events) {
            float et = ev.time < 0 ? len : ev.time;
            if (et > from && et <= to) fire(ev.functionName);
            if (generation != playCount_) return;
        }
        return;
    }
    bool ends = to >= len;
    if (ends) to = len;
    time_ = to;
    apply(*clip, to);
    // Cleared before the events fire: a handler on the last key then sees the clip as finished,
    // and a clip it starts is not switched off afterwards.
    if (ends) playing_ = false;
    for (auto& ev : clip->events) {
        float et = ev.time < 0 ? len : ev.time;
        // An event at time 0 fires on the first advance after play.
        bool passed = (et > from || (from == 0 && et == 0)) && et <= to;
        if (passed) fire(ev.functionName);
        if (generation != playCount_) return;
    }
}

void Animator::apply(const AnimationClip& clip, float t) {
    for (auto& track : clip.tracks) {
        // Looked up by path on each call; a track whose child is not found is skipped and the
        // others still apply.
        GameObject* target = track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
        if (!target) continue;
        float v[4];
        track.sample(t, v);
        Transform& tr = target->transform();
        switch (track.property) {
            case AnimProperty::Position:
                tr.setLocalPosition({v[0], v[1], v[2]});
                break;
            case AnimProperty::AnchoredPosition:
                if (auto* rt = target->getComponent<RectTransform>()) rt->setAnchoredPosition({v[0], v[1]});
                break;
            case AnimProperty::Scale:
                // A scale key made from two numbers has 0 as its third, which would flatten the
                // object, so 0 is read as 1: (2, 3) scales by (2, 3, 1).
                tr.setLocalScale({v[0], v[1], v[2] == 0 ? 1.0f : v[2]});
                break;
            case AnimProperty::RotationZ:
                tr.setLocalRotation(Quat::angleAxis(v[0], {0, 0, 1}));
                break;
            case AnimProperty::Color:
            case AnimProperty::Alpha: {
                bool alphaOnly = track.property == AnimProperty::Alpha;
                for (auto* g : target->getComponents<Graphic>()) {
                    if (alphaOnly)
                        g->color.a = v[0];
                    else
                        g->color = {v[0], v[1], v[2], v[3]};
                }
                for (auto* s : target->getComponents<SpriteRenderer>()) {
                    if (alphaOnly)
                        s->color.a = v[0];
                    else
                        s->color = {v[0], v[1], v[2], v[3]};
                }
                break;
            }
            case AnimProperty::Active:
                // Values between keys are blended, so the flag flips halfway: from 1 at 0 s to 0
                // at 1 s, the object stays active up to 0.5 s.
                target->setActive(v[0] >= 0.5f);
                break;
        }
    }
}

void Animator::fire(const std::string& functionName) {
    if (auto it = bound_.find(functionName); it != bound_.end() && it->second) {
        // Runs a copy, so a handler that rebinds its own name does not destroy the function being
        // executed.
        auto fn = it->second;
        fn();
        return;
    }
    // In the loop the call stands left of the ||, so the later receivers are still called after
    // one has handled the event.
    bool handled = false;
    for (auto* c : gameObject().components())
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c); r && !c->isDestroyed())
            handled = r->onAnimationEvent(functionName) || handled;
    if (!handled)
        log().warn("animation event \"{}\" on \"{}\" has no receiver", functionName, gameObject().name());
}

}  // namespace engine
