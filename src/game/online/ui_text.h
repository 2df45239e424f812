// Reading and writing the text of a dialog's scene object (an input field, or else a label), and
// showing or hiding an object that may be gone. Used by the login components; main thread only.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

// The input field's text, else the label's, else "".
std::string textOf(const engine::Ref<engine::GameObject>& object);
// Sets the input field's text, else the label's; nothing when the object is gone.
void setTextOf(const engine::Ref<engine::GameObject>& object, const std::string& text);
// setActive on an object that may be gone.
void setShown(const engine::Ref<engine::GameObject>& object, bool shown);

}  // namespace game
