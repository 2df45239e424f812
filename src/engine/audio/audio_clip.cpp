/*
 * Keeps clips by name in one process-wide map and answers lookups, warning about a missing name on
 * its first failed lookup.
 */
#include "engine/audio/audio_clip.h"

#include "engine/log/log.h"

namespace engine {

AudioClipRegistry& AudioClipRegistry::global() {
    static AudioClipRegistry registry;
    return registry;
}

void AudioClipRegistry::add(AudioClipRef clip) {
    // A null clip is ignored; a repeated name replaces the earlier clip.
    if (clip) clips_[clip->name] = std::move(clip);
}

AudioClipRef AudioClipRegistry::get(const std::string& name) const {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    // operator[] creates the entry as false, so the first miss passes this test.
    if (!reportedMissing_[name]) {
        reportedMissing_[name] = true;
        log().warn("sound \"{}\" is not registered", name);
    }
    return nullptr;
}

std::vector<std::string> AudioClipRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, c] : clips_) out.push_back(n);
    return out;
}

}  // namespace engine
