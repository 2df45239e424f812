#include "engine/ui/button.h"

namespace engine {

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Handlers may add or clear listeners (rebinding a button from its own click): run a copy.
    auto handlers = onClick_;
    for (auto& fn : handlers)
        if (fn) fn();
}

Color Button::stateTint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

bool Button::onUiPointerDown(const UiPointerEvent&) {
    if (!interactable) return true;  // a disabled button still stops the touch
    pressed_ = true;
    return true;
}

void Button::onUiPointerUp(const UiPointerEvent& e) {
    bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && e.over && !e.cancelled) click();
}

}  // namespace engine
