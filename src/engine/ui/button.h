// Button: calls its click handlers when a touch goes down and lifts over it while it is interactable.
// Its target image is tinted by state (pressed darker, not interactable greyed) at draw time, without
// changing the image's own colour. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_pointer_handler.h"

namespace engine {

class Image;

class Button : public Component, public UiPointerHandler {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};

    // The click handlers, called in the order added.
    void addListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
    void removeAllListeners() { onClick_.clear(); }
    std::size_t listenerCount() const { return onClick_.size(); }
    // Calls the handlers as a click would (does nothing when not interactable).
    void click();

    bool pressed() const { return pressed_; }
    // The tint the renderer multiplies onto the button's own image.
    Color stateTint() const;

    bool onUiPointerDown(const UiPointerEvent& e) override;
    void onUiPointerUp(const UiPointerEvent& e) override;

private:
    std::vector<std::function<void()>> onClick_;
    bool pressed_ = false;
};

}  // namespace engine
