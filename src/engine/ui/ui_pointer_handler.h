// UiPointerHandler: mixed into a Component that wants touches on its UI element (buttons, input
// fields, scroll views, the game's own sliders). The UiPointerRouter sends a touch to the nearest
// handler at or above the topmost UI element under it; the handler keeps the touch until it lifts.
// Called on the main thread inside the frame's input step.
#pragma once

#include "engine/math/vector.h"

namespace engine {

class Canvas;

struct UiPointerEvent {
    int id = 0;
    Vec2 screen;                        // pixels from the bottom-left of the screen
    Vec2 canvas;                        // the same point in canvas units
    Vec2 pressCanvas;                   // where the touch went down, in canvas units
    Vec2 deltaCanvas;                   // movement since the previous event of this touch
    bool over = true;                   // up: the touch lifted over the handler's element
    bool cancelled = false;             // up: the touch was taken over (by a scroll view) and is no click
    Canvas* canvasComponent = nullptr;  // the canvas the element belongs to
};

class UiPointerHandler {
public:
    virtual ~UiPointerHandler() = default;
    // Return false to let the touch pass to the next handler above (or to block it, unclaimed).
    virtual bool onUiPointerDown(const UiPointerEvent&) { return true; }
    virtual void onUiPointerDrag(const UiPointerEvent&) {}
    virtual void onUiPointerUp(const UiPointerEvent&) {}
    // A handler that scrolls takes a drag from a handler below it once the touch has moved.
    virtual bool takesDrags() const { return false; }
};

}  // namespace engine
