// The pocket buttons of "GameScene": one call button (CallPocket1..6) and one called-pocket marker
// (CalledPocket1..6) over each pocket mouth, hidden until the table asks for a pocket. Called by
// buildGameScene on the main thread while the scene is built.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/math/vector.h"

namespace game::scenes {

struct PocketButtonParts {
    std::vector<engine::Ref<engine::GameObject>> buttons;  // pockets 1..6
    std::vector<engine::Ref<engine::GameObject>> markers;
};

PocketButtonParts buildPocketButtons(engine::Scene& s, const std::vector<engine::Vec3>& pockets);

}  // namespace game::scenes
