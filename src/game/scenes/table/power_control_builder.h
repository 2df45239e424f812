// The power control of "GameScene": the track on the left, the knob (ShotPowerInd, with
// ShotPowerScript) that slides from its rest height down to PosEnd, and the colour indicator above it,
// faded in and out together. Called by buildGameScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/scenes/table/cue_builder.h"

namespace game::scenes {

struct PowerControlParts {
    engine::GameObject& power;
    engine::GameObject& knob;
    engine::GameObject& posEnd;
    engine::GameObject& indicator;
};

PowerControlParts buildPowerControl(engine::Scene& s, const CueParts& cue);

}  // namespace game::scenes
