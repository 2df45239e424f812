// The balls of "GameScene": the cue ball, the template the fifteen object balls are copied from (at
// the rack's apex) and the shadow template every ball's shadow is copied from. Called by
// buildGameScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace game::scenes {

struct BallParts {
    engine::GameObject& shadowTemplate;
    engine::GameObject& white;
    engine::GameObject& ballTemplate;
};

BallParts buildBalls(engine::Scene& s);

}  // namespace game::scenes
