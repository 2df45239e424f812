// LineRenderer: a polyline of points with a width and a colour that run from start to end. Points are
// world positions when `useWorldSpace`, else local to the object's transform. The aim line, the ball
// paths and the ghost-ball circle are line renderers set by the game each frame. Main thread only.
#pragma once

#include <vector>

#include "engine/math/vector.h"
#include "engine/render/world_renderer.h"

namespace engine {

class LineRenderer : public WorldRenderer {
public:
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first
    float startWidth = 0.05f;
    float endWidth = 0.05f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin or drops points from the end.
    void setPositionCount(int n);
    // Out-of-range indices are ignored (get returns the origin).
    void setPosition(int index, Vec3 p);
    Vec3 getPosition(int index) const;
    void setPositions(std::vector<Vec3> points) { positions_ = std::move(points); }
    const std::vector<Vec3>& positions() const { return positions_; }
    void setWidth(float w) { startWidth = endWidth = w; }
    void setColor(Color c) { startColor = endColor = c; }
    // The points in world space (the transform applied when not in world space).
    std::vector<Vec3> worldPositions() const;

private:
    std::vector<Vec3> positions_;
};

}  // namespace engine
