// The level chooser of the practice frame against the computer in "Menu": a dimmed screen with one
// button per level (1 to 3, in that order) and a button that closes it. Called by buildMenuScene on
// the main thread while the scene is built; the scene wires the buttons.
#pragma once

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace game::scenes {

struct PracticeDialogParts {
    engine::GameObject& dialog;
    std::array<engine::Button*, 3> levels;
    engine::Button& close;
};

PracticeDialogParts buildPracticeDialog(engine::Scene& s, engine::GameObject& root);

}  // namespace game::scenes
