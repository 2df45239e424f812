// The cue of "GameScene": the stick's picture behind the cue ball, the aim marker (PosDetector), the
// point the stick is pulled back to (CueMoveTo) and the mask over the butt's end (CueHide). Called by
// buildGameScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"

namespace game::scenes {

struct CueParts {
    engine::GameObject& cue;
    engine::GameObject& posDetector;
    engine::GameObject& cueMoveTo;
    engine::GameObject& cueHide;
};

CueParts buildCue(engine::Scene& s, engine::GameObject& white);

// Cue picture `index` as the table draws it: the game's cue with its pivot moved behind the tip.
engine::SpriteRef tableCue(int index);

}  // namespace game::scenes
