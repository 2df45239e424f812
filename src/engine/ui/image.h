// Image: a sprite (or a plain rectangle without one) filling its RectTransform, tinted by `color`.
// Filled images show only `fillAmount` of the picture: horizontally, vertically or as a clockwise
// radial sweep from the top (the turn clocks' rings). Sliced images keep the sprite's borders
// unscaled (buttons, bubbles). Main thread only.
#pragma once

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    bool fillClockwise = true;
    // Horizontal: 0 from the left, 1 from the right; Vertical: 0 from the bottom, 1 from the top;
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 2;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);  // clamped to 0..1

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
