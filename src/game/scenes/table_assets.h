// TableAssets: the pictures and sounds of the table scene, drawn and synthesised in code at start-up
// (ball pictures, cloth, cue, markers; click, pocket, cushion, roll, tick and the four shared sounds)
// and registered by name in the engine's sprite and clip registries. Main thread only.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"

namespace game {

class TableAssets {
public:
    // Registers everything once; later calls do nothing.
    static void ensureRegistered();
    static engine::SpriteRef sprite(const std::string& name);
    static engine::AudioClipRef clip(const std::string& name);
};

}  // namespace game
