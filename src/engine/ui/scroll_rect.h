// ScrollRect: a scroll view. Its own RectTransform is the viewport (children outside it are clipped
// and do not catch touches); dragging anywhere in it moves `content`. The normalized position is
// 0..1 on each axis: vertical 1 shows the top of the content, 0 the bottom; horizontal 0 the left.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_pointer_handler.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public UiPointerHandler {
public:
    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;

    // The scroll position; both values are clamped to 0..1.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float v) { setNormalizedPosition({normalizedPosition().x, v}); }
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float h) { setNormalizedPosition({h, normalizedPosition().y}); }

    bool onUiPointerDown(const UiPointerEvent& e) override;
    void onUiPointerDrag(const UiPointerEvent& e) override;
    bool takesDrags() const override { return true; }

private:
    // The content's position range on each axis (how far it can move inside the viewport).
    void range(Vec2& lo, Vec2& hi) const;
    void clampContent();
};

}  // namespace engine
