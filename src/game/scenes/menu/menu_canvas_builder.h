// The main menu's canvas of "Menu": the backdrop, the title, the player's panel (avatar, name, coins)
// and the play buttons (online: the table list; offline: two players on this device). Called by
// buildMenuScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace game::scenes {

struct MenuCanvasParts {
    engine::GameObject& root;  // the backdrop canvas, under every other canvas of the scene
    engine::GameObject& menuCanvas;
    engine::GameObject& title;
    engine::GameObject& playerName;
    engine::GameObject& playerAvatar;
    engine::GameObject& coinsText;
    engine::Button& playOnline;
    engine::Button& playOffline;
};

MenuCanvasParts buildMenuCanvas(engine::Scene& s);

}  // namespace game::scenes
