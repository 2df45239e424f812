// The table list of "Menu": one button per table (its cloth, number, entry fee and what it asks of
// the player) and the way back to the menu. The tables and their fees are this scene's data. Called
// by buildMenuScene on the main thread while the scene is built.
#pragma once

#include <array>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace game::scenes {

struct TableChoice {
    int tableNumber;
    int fee;
};
// Pocket calling for the eight ball from table 2, for every ball from table 4, the aiming line alone
// from table 7; table 0 is the offline one and is not listed.
inline constexpr std::array<TableChoice, 7> kTableChoices{
    {{1, 100}, {2, 250}, {3, 500}, {4, 1000}, {5, 2500}, {6, 5000}, {7, 10000}}};

struct TablesParts {
    engine::GameObject& tablesCanvas;
    engine::Button& back;
    std::vector<engine::GameObject*> buttons;  // in the order of kTableChoices
};

TablesParts buildTables(engine::Scene& s, engine::GameObject& root);

}  // namespace game::scenes
