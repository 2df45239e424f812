// The not-enough-coins dialog of "Menu" (GameManager.dialog): a dimmed screen with the note and a
// button that closes it. Called by buildMenuScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace game::scenes {

struct CoinsDialogParts {
    engine::GameObject& dialog;
};

CoinsDialogParts buildCoinsDialog(engine::Scene& s, engine::GameObject& root);

}  // namespace game::scenes
