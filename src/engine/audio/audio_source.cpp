/*
 * Ties a clip to a mixer voice while keeping a play state of its own. play takes a voice, update
 * counts the elapsed time to find the clip's end, and stop, which also runs on disable and
 * destroy, gives the voice back. voice_ can be 0 while playing_ is true, as when no output is
 * active.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

// The voice, playing flag and elapsed time keep their defaults; a shared voice id would let the
// copy stop the original's sound.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      mute(o.mute),
      pitch(o.pitch),
      volume_(o.volume_) {}

void AudioSource::setVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    if (voice_) AudioMixer::global().setVolume(voice_, mute ? 0.0f : volume_);
}

void AudioSource::play() {
    // Without this the earlier voice would sound on with no id left to stop it.
    stop();
    if (!clip) return;
    playing_ = true;
    elapsed_ = 0;
    voice_ = AudioMixer::global().start(clip, mute ? 0.0f : volume_, loop, pitch);
}

void AudioSource::stop() {
    if (voice_) AudioMixer::global().stop(voice_);
    voice_ = 0;
    playing_ = false;
}

void AudioSource::playOneShot(AudioClipRef c, float volumeScale) {
    if (c && !mute) AudioMixer::global().start(std::move(c), volume_ * volumeScale, false, pitch);
}

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::update() {
    if (!playing_) return;
    Engine* e = scene().engine();
    if (!e) return;
    // Scaled by pitch: a 2 second clip at pitch 2 ends after 1 second.
    elapsed_ += e->time().unscaledDeltaTime * pitch;
    if (!loop && clip && elapsed_ >= clip->length()) {
        playing_ = false;
        voice_ = 0;  // the mixer drops the voice at its end by itself
    }
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

}  // namespace engine
