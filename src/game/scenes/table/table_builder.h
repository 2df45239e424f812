// The table of "GameScene": the cloth picture of the chosen table number over the standard table's
// colliders, the rails' object and the table's sound controller. Called by buildGameScene on the main
// thread while the scene is built.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/vector.h"

namespace game::scenes {

struct TableParts {
    engine::GameObject& rails;
    engine::GameObject& table;
    std::vector<engine::Vec3> pockets;  // the six pocket mouths, 1..6
    engine::GameObject& audioController;
    // Centre of the cue ball's placement area, and its height plus a ball on each side.
    float centreX, centreY, height;
};

TableParts buildTable(engine::Scene& s);

}  // namespace game::scenes
