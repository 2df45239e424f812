// AudioMixer: the voices that sound now, mixed into the output device's buffer. Without an output
// (headless runs, or a device that failed to open) it keeps no voices, so nothing is mixed or heard;
// AudioSources keep their own playing state either way. The SDL backend switches the output on and
// pulls mixed samples on the main thread each frame. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioMixer {
public:
    using VoiceId = std::uint64_t;  // 0 is "no voice"

    static AudioMixer& global();

    // The output device is open (true) or gone (false: every voice is dropped).
    void setOutputActive(bool active);
    bool outputActive() const { return active_; }

    VoiceId start(AudioClipRef clip, float volume, bool loop, float pitch = 1.0f);
    void stop(VoiceId id);
    void setVolume(VoiceId id, float volume);
    void setLoop(VoiceId id, bool loop);
    bool sounding(VoiceId id) const;
    std::size_t voiceCount() const { return voices_.size(); }
    float masterVolume = 1.0f;

    // Mixes `frames` stereo frames at `sampleRate` into `out` (interleaved L R), overwriting it.
    // Voices that reach their end are dropped.
    void mix(float* out, int frames, int sampleRate);

private:
    struct Voice {
        VoiceId id;
        AudioClipRef clip;
        float volume;
        bool loop;
        float pitch;
        double position = 0;  // in clip samples
    };
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    bool active_ = false;
};

}  // namespace engine
