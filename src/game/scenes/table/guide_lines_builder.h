// The guide lines of "GameScene": the aim line, the object ball's path, the cue ball's deflection,
// the ghost-ball circle and the wrong-ball mark, under one TargetLine object that CueController moves
// and hides. Called by buildGameScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace game::scenes {

struct GuideLineParts {
    engine::GameObject& targetLine;
    engine::GameObject& wrongBall;
};

GuideLineParts buildGuideLines(engine::Scene& s);

}  // namespace game::scenes
