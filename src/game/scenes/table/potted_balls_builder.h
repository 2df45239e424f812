// The potted-balls panel of "GameScene" (PotedBallsGUI, with PotedBallsGUIController): the backs of
// the players' panels drawn in the world, the ball-icon template its icons are copied from, and the
// message naming the players' groups. Called by buildGameScene on the main thread while the scene is
// built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/scenes/table/table_builder.h"

namespace game::scenes {

struct PottedBallsParts {
    engine::GameObject& panel;
    engine::GameObject& iconTemplate;
    engine::GameObject& groupMessage;
};

PottedBallsParts buildPottedBalls(engine::Scene& s, const TableParts& table);

}  // namespace game::scenes
