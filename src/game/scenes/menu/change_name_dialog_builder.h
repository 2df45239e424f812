// The nickname dialog of "Menu" (InitMenuScript.changeDialog): a dimmed screen with the entry field,
// the too-short note, and the buttons that confirm (changeUserName) or close it. Called by
// buildMenuScene on the main thread while the scene is built; the scene wires the buttons.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace game::scenes {

struct ChangeNameDialogParts {
    engine::GameObject& dialog;
    engine::GameObject& input;  // holds the InputField
    engine::GameObject& tooShort;
    engine::Button& confirm;
    engine::Button& close;
};

ChangeNameDialogParts buildChangeNameDialog(engine::Scene& s, engine::GameObject& root);

}  // namespace game::scenes
