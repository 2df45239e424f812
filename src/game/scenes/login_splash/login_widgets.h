// The start scene's widgets: a full-screen canvas, a dialog panel, a label, a button and a text input,
// laid out from the canvas centre in reference pixels. Used by the builders of "LoginSplash" on the
// main thread while the scene is built (never from a component's callback).
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/vector.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace game::scenes {

engine::GameObject& loginCanvasObject(engine::Scene& s, const std::string& name,
                                      engine::GameObject* parent = nullptr);
// A plain panel behind a dialog's controls.
engine::GameObject& dialogPanel(engine::Scene& s, engine::GameObject& parent, engine::Vec2 size);
engine::Text& loginLabel(engine::Scene& s, engine::GameObject& parent, const std::string& name,
                         const std::string& text, engine::Vec2 position, engine::Vec2 size, float fontSize);
engine::Button& loginButton(engine::Scene& s, engine::GameObject& parent, const std::string& name,
                            const std::string& text, engine::Vec2 position, engine::Vec2 size = {360, 72});
// An input with its placeholder; the returned object holds the InputField.
engine::GameObject& loginInput(
    engine::Scene& s, engine::GameObject& parent, const std::string& name, const std::string& placeholder,
    engine::Vec2 position, engine::InputField::ContentType type = engine::InputField::ContentType::Standard);
// A note under a dialog's inputs (an error or a result), hidden until the session shows it.
engine::GameObject& dialogNote(engine::Scene& s, engine::GameObject& parent, const std::string& name,
                               const std::string& text, engine::Vec2 position);

}  // namespace game::scenes
