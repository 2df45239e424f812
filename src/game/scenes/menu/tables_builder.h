// The table list of "Menu": one button per table (its cloth, number, entry fee and what it asks of
// the player) and the way back to the menu. The tables and their fees are this scene's data. Called
// by buildMenuScene on the main thread while the scene is built.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/core/table_choices.h"

namespace game::scenes {

struct TablesParts {
    engine::GameObject& tablesCanvas;
    engine::Button& back;
    std::vector<engine::GameObject*> buttons;  // in the order of kTableChoices
};

TablesParts buildTables(engine::Scene& s, engine::GameObject& root);

}  // namespace game::scenes
