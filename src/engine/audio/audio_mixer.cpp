/*
 * Holds the list of sounding voices and sums them into a stereo buffer. start adds a voice and
 * hands out its id; stop, setVolume and setLoop find the voice by that id; mix moves the voices
 * forward and drops those that ran out. An id whose voice is gone matches nothing, so a late call
 * with it has no effect.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer& AudioMixer::global() {
    static AudioMixer mixer;
    return mixer;
}

void AudioMixer::setOutputActive(bool active) {
    active_ = active;
    if (!active) voices_.clear();
}

AudioMixer::VoiceId AudioMixer::start(AudioClipRef clip, float volume, bool loop, float pitch) {
    // Empty clips must stay out: mix wraps a looping voice with fmod by the sample count, which
    // gives NaN for 0.
    if (!active_ || !clip || clip->samples.empty()) return 0;
    VoiceId id = nextId_++;
    voices_.push_back({id, std::move(clip), std::clamp(volume, 0.0f, 1.0f), loop, pitch > 0 ? pitch : 1.0f});
    return id;
}

void AudioMixer::stop(VoiceId id) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                  voices_.end());
}

void AudioMixer::setVolume(VoiceId id, float volume) {
    for (auto& v : voices_)
        if (v.id == id) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::setLoop(VoiceId id, bool loop) {
    for (auto& v : voices_)
        if (v.id == id) v.loop = loop;
}

bool AudioMixer::sounding(VoiceId id) const {
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

void AudioMixer::mix(float* out, int frames, int sampleRate) {
    std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
    for (auto& v : voices_) {
        const auto& s = v.clip->samples;
        // Clip samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output gives
        // 0.5, so each sample is used twice.
        double step = v.pitch * static_cast<double>(v.clip->sampleRate) / sampleRate;
        double n = static_cast<double>(s.size());
        for (int i = 0; i < frames; ++i) {
            if (v.position >= n) {
                if (!v.loop) break;
                // Keeps the fraction past the end, so the loop holds its timing: with 100 samples,
                // 100.5 becomes 0.5.
                v.position = std::fmod(v.position, n);
            }
            float x = s[static_cast<std::size_t>(v.position)] * v.volume * masterVolume;
            out[2 * i] += x;
            out[2 * i + 1] += x;
            v.position += step;
        }
    }
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(),
                       [](const Voice& v) { return !v.loop && v.position >= v.clip->samples.size(); }),
        voices_.end());
    for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);  // soft limit when voices pile up
}

}  // namespace engine
