// Canvas: the root of a screen-space UI tree, drawn over the world in `sortingOrder`. Canvas units
// follow a reference resolution scaled to the screen (matching width, height or a blend), so layouts
// keep their proportions on any phone. The canvas object's RectTransform covers the whole canvas.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;  // 0 scales with the width, 1 with the height
    int sortingOrder = 0;

    // Screen pixels per canvas unit for the current screen.
    float scaleFactor() const;
    // The canvas's size in canvas units.
    Vec2 canvasSize() const;
    Vec2 screenToCanvas(Vec2 screen) const { return screen / scaleFactor(); }
    Vec2 canvasToScreen(Vec2 canvas) const { return canvas * scaleFactor(); }

    // The screen size the canvas fits (the engine's, or the reference resolution without an engine).
    Vec2 screenSize() const;
    // Lays out every RectTransform under the canvas, parents first.
    void layout();

    void awake() override { layout(); }
};

}  // namespace engine
