// The spin selector of "GameScene": the small indicator on the right (CueSpinSmall) that opens the
// enlarged ball (cueSpinBallBig, with SpinController) over a darkened background that closes it.
// The caller hides the enlarged ball and the background once the scene's parts are wired. Called by
// buildGameScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace game::scenes {

struct SpinSelectorParts {
    engine::GameObject& small;
    engine::GameObject& background;
    engine::GameObject& big;
};

SpinSelectorParts buildSpinSelector(engine::Scene& s);

}  // namespace game::scenes
