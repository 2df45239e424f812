// Graphic: what a drawn UI element (Image, Text) shares: its colour (alpha included) and whether it
// catches touches. Needs a RectTransform on the same object for its rectangle. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // A touch on this element stops here (and goes to the nearest pointer handler above it).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    void setAlpha(float a) { color.a = a; }
};

}  // namespace engine
