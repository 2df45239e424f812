// AnimationClip: keyed tracks over time for an Animator to play: local position, anchored position
// (UI), scale, Z rotation, colour or alpha of the target's Image/Text/SpriteRenderer, and the target's
// active flag. Values between keys are linear; before the first and after the last key they hold.
// Events name a function to call when the play time passes them. Built in code by scene builders.
#pragma once

#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

enum class AnimProperty { Position, AnchoredPosition, Scale, RotationZ, Color, Alpha, Active };

struct AnimKey {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
};

struct AnimationTrack {
    std::string path;  // child path from the animator's object ("" is the object itself)
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;  // ascending time

    // Appends a key (keeps the keys sorted).
    AnimationTrack& key(float time, float a, float b = 0, float c = 0, float d = 0);
    AnimationTrack& key(float time, Vec3 v) { return key(time, v.x, v.y, v.z); }
    AnimationTrack& key(float time, Vec2 v) { return key(time, v.x, v.y); }
    AnimationTrack& key(float time, Color c) { return key(time, c.r, c.g, c.b, c.a); }
    // The value at `time` (4 floats).
    void sample(float time, float out[4]) const;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    explicit AnimationClip(std::string clipName = "") : name(std::move(clipName)) {}
    AnimationTrack& track(std::string path, AnimProperty property);
    // Calls `functionName` when the play time reaches `time` (the clip's end when negative).
    AnimationClip& event(std::string functionName, float time = -1.0f);
    // The time of the last key or event; at least `minimumLength`.
    float length() const;
    float minimumLength = 0.0f;
};

}  // namespace engine
