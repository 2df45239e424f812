// RectTransform: the rectangle of a UI element in canvas space (canvas units, origin at the canvas's
// bottom-left, Y up). Anchors are fractions of the parent's rectangle; the anchored position is where
// the pivot sits relative to the anchor reference point; size = sizeDelta + the anchors' span of the
// parent. The object's Transform holds the resulting local position (relative to the parent's pivot),
// so rotation and scale animations work through the transform chain. Setting the Transform directly is
// also honoured: the anchored position is read back from it. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

struct UiRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    Vec2 center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    // Anchors, size and anchored position in one call (layout code in scene builders).
    void set(Vec2 anchorMinValue, Vec2 anchorMaxValue, Vec2 anchoredPositionValue, Vec2 sizeDeltaValue,
             Vec2 pivotValue = {0.5f, 0.5f});
    // Fills the parent (anchors 0..1, no margins).
    void stretch(float margin = 0.0f);

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    // The rectangle's size in canvas units.
    Vec2 size() const;
    void setSize(Vec2 s);  // changes sizeDelta so that size() == s
    // The rectangle in the object's local space (the pivot at the origin).
    UiRect localRect() const;
    // Canvas-space corners (bottom-left, top-left, top-right, bottom-right), through rotation and scale.
    void worldCorners(Vec3 out[4]) const;
    // Whether a canvas-space point lies inside the rectangle.
    bool containsCanvasPoint(Vec2 p) const;
    // The pivot's position in canvas space.
    Vec2 canvasPosition() const;

    // The parent's rectangle in its local space (the canvas size for the canvas root).
    UiRect parentRect() const;
    // Writes the local position from the anchored position; run top-down before drawing and hit tests
    // so that stretched anchors follow a parent that changed size.
    void applyLayout();

private:
    Vec2 anchorReference() const;
    void syncFromTransform() const;

    mutable Vec2 anchored_{0, 0};
    mutable unsigned writtenVersion_ = ~0u;
    mutable Vec2 writtenReference_{0, 0};
};

}  // namespace engine
