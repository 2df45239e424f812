/*
 * Builds animation clips from keyed tracks and timed events, and samples a track at a given time
 * by linear interpolation over four floats. Tracks are filled through chained calls that keep the
 * keys sorted by time. Both sampling and the clip length rely on that order.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

namespace engine {

// Inserts after any key of equal time, so two keys at one time make a jump: between other keys,
// sampling at that time gives the later-added value.
AnimationTrack& AnimationTrack::key(float time, float a, float b, float c, float d) {
    AnimKey k;
    k.time = time;
    k.v[0] = a;
    k.v[1] = b;
    k.v[2] = c;
    k.v[3] = d;
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimKey& other) { return t < other.time; });
    keys.insert(it, k);
    return *this;
}

void AnimationTrack::sample(float time, float out[4]) const {
    if (keys.empty()) {
        std::fill(out, out + 4, 0.0f);
        return;
    }
    if (time <= keys.front().time) {
        std::copy(keys.front().v, keys.front().v + 4, out);
        return;
    }
    if (time >= keys.back().time) {
        std::copy(keys.back().v, keys.back().v + 4, out);
        return;
    }
    // The early returns above leave time strictly between the first and last key, so hi is neither
    // begin nor end and hi - 1 is valid. Keys at 1 and 3 holding 10 and 20, sampled at 1.5, give f
    // = 0.25 and 12.5.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimKey& other) { return t < other.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float f = span > 0 ? (time - lo->time) / span : 1.0f;
    for (int i = 0; i < 4; ++i) out[i] = lo->v[i] + (hi->v[i] - lo->v[i]) * f;
}

// Returns the stored element, not the local, so keys chained onto it land in the clip. A repeated
// path and property adds a second track.
AnimationTrack& AnimationClip::track(std::string path, AnimProperty property) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    tracks.push_back(std::move(t));
    return tracks.back();
}

// Events stay in call order, unsorted, which is why length() looks at each one.
AnimationClip& AnimationClip::event(std::string functionName, float time) {
    events.push_back({time, std::move(functionName)});
    return *this;
}

float AnimationClip::length() const {
    float len = minimumLength;
    // The last key is a track's latest, so one look per track is enough; empty tracks have no
    // back() to read.
    for (auto& t : tracks)
        if (!t.keys.empty()) len = std::max(len, t.keys.back().time);
    for (auto& e : events) len = std::max(len, e.time);
    return len;
}

}  // namespace engine
