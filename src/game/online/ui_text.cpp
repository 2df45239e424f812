/*
 * Finds a scene object's text component among itself and its children, field before label, so what
 * setTextOf writes textOf reads back.
 */
#include "game/online/ui_text.h"

#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace game {

std::string textOf(const engine::Ref<engine::GameObject>& object) {
    if (!object) return {};
    // A field wins even when its text is empty; the label is not consulted then.
    if (auto* field = object->getComponentInChildren<engine::InputField>()) return field->text();
    if (auto* label = object->getComponentInChildren<engine::Text>()) return label->text;
    return {};
}

void setTextOf(const engine::Ref<engine::GameObject>& object, const std::string& text) {
    if (!object) return;
    if (auto* field = object->getComponentInChildren<engine::InputField>())
        field->setText(text);
    else if (auto* label = object->getComponentInChildren<engine::Text>())
        label->text = text;
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace game
