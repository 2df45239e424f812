// AudioClip: a sound as mono float samples (-1..1) at a sample rate, made in code (engine/assets) or
// loaded. Shared read-only between AudioSources and the mixer. AudioClipRegistry holds them by name,
// process-wide. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClipRegistry {
public:
    static AudioClipRegistry& global();
    void add(AudioClipRef clip);
    // The clip, or nullptr (logged once per missing name).
    AudioClipRef get(const std::string& name) const;
    bool has(const std::string& name) const { return clips_.count(name) > 0; }
    std::vector<std::string> names() const;

private:
    std::map<std::string, AudioClipRef> clips_;
    mutable std::map<std::string, bool> reportedMissing_;
};

}  // namespace engine
