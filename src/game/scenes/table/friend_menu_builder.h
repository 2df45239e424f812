// The table's in-match menu of "GameScene" (add the opponent as a friend, leave the game) with the
// button that opens it, and the friend-request dialog that match event 192 opens. Called by
// buildGameScene on the main thread while the scene is built, after the HUD.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/scenes/table/hud_builder.h"

namespace game::scenes {

struct FriendMenuParts {
    engine::GameObject& menu;
    engine::GameObject& requestDialog;  // the CueController's invitiationDialog
};

FriendMenuParts buildFriendMenu(engine::Scene& s, const HudParts& hud);

}  // namespace game::scenes
