// The HUD canvas of "GameScene": a panel per player (avatar in its clock ring, name; the potted-balls
// row's icons are world sprites lying in the panel's lower half), the prize between them, the message
// bubble over the bottom rail and the chat button. Called by buildGameScene on the main thread while
// the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace game::scenes {

struct HudParts {
    engine::GameObject& canvas;
    engine::GameObject& prize;
    engine::GameObject& chatButton;
    engine::Button& chatTap;
};

HudParts buildHud(engine::Scene& s);

}  // namespace game::scenes
