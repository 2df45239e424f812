// Animator: plays AnimationClips by name on its object and the object's children. play(name) starts a
// clip from its beginning (the first pose applies at once); the clip advances in game time (or real
// time with `unscaledTime`) after the frame's updates; a non-looping clip holds its last pose and stops.
// Events call a function by name: one bound with bindEvent, else every AnimationEventReceiver on the
// animator's object. Main thread only; an event handler may play another clip.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"

namespace engine {

// Mixed into components that take animation events by function name.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Returns true when it knew the function.
    virtual bool onAnimationEvent(const std::string& functionName) = 0;
};

class Animator : public Component {
public:
    float speed = 1.0f;
    bool unscaledTime = false;
    // Played when the animator starts (its entry state), if set.
    std::string defaultClip;

    void addClip(AnimationClip clip);
    bool hasClip(const std::string& name) const { return clips_.count(name) > 0; }
    // Starts the clip from its beginning; false (logged) for an unknown name.
    bool play(const std::string& name);
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPlaying(const std::string& name) const { return playing_ && current_ == name; }
    // The clip last played (still set after it finished).
    const std::string& currentClip() const { return current_; }
    float playTime() const { return time_; }

    void bindEvent(const std::string& functionName, std::function<void()> fn);

    // Moves the current clip by `dt` seconds: applies the pose and fires the events passed.
    void advance(float dt);

    void start() override;
    void lateUpdate() override;

private:
    void apply(const AnimationClip& clip, float t);
    void fire(const std::string& functionName);

    std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
    std::map<std::string, std::function<void()>> bound_;
    std::string current_;
    std::shared_ptr<const AnimationClip> clip_;
    float time_ = 0;
    bool playing_ = false;
    std::uint64_t playCount_ = 0;  // changes when an event handler starts another clip
};

}  // namespace engine
