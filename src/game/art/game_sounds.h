// The game's sounds, synthesised in code at start-up (mono, 44.1 kHz) and registered by name in the
// AudioClipRegistry, so no sound file is fetched or shipped:
//   "ball_click", "pocket", "cushion", "tray_roll", "cue_strike", "clock_tick" (a second of tick-tock,
//   for looping), "turn_start", "table_start", "foul", "frame_over", "win", "lose", "reel_tick",
//   "reel_stop", "coin_countdown".
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

const std::vector<std::string>& gameSoundNames();
// Synthesises every sound into `registry` (idempotent).
void registerGameSounds(engine::AudioClipRegistry& registry = engine::AudioClipRegistry::global());

}  // namespace game
