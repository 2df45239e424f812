// Ball in hand in "GameScene": the hand shown over the cue ball while it is placed, and the
// placement area (WhiteBallLimits) behind the head string, both hidden until CueController shows
// them. Called by buildGameScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/scenes/table/table_builder.h"

namespace game::scenes {

struct BallInHandParts {
    engine::GameObject& ballHand;
    engine::GameObject& limits;
};

BallInHandParts buildBallInHand(engine::Scene& s, const TableParts& table);

}  // namespace game::scenes
