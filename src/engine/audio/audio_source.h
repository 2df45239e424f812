// AudioSource: plays a clip on its object: play() restarts it, stop() ends it, isPlaying() is true
// until a non-looping clip has run its length (counted in real frame time, so it is the same with or
// without a sound device). Sound goes to the AudioMixer when an output is open. Main thread only.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);  // a copy starts silent

    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float pitch = 1.0f;

    float volume() const { return volume_; }
    void setVolume(float v);  // clamped to 0..1; applies to the sound already playing
    void play();
    void stop();
    // Plays `c` once on top of whatever plays, at `volumeScale` times the volume; not tracked.
    void playOneShot(AudioClipRef c, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_; }
    float time() const { return elapsed_; }

    void awake() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    float volume_ = 1.0f;
    bool playing_ = false;
    float elapsed_ = 0;
    AudioMixer::VoiceId voice_ = 0;
};

}  // namespace engine
