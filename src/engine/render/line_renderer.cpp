/*
 * Bounds-checked access to a polyline's points, and their conversion to world space when they are
 * stored relative to the object's transform.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/transform.h"

namespace engine {

void LineRenderer::setPositionCount(int n) {
    // A negative count becomes zero first, since casting it to size_t would ask for an enormous
    // array.
    positions_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
}

void LineRenderer::setPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<std::size_t>(index)];
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    if (useWorldSpace) return positions_;
    std::vector<Vec3> out;
    out.reserve(positions_.size());
    for (auto p : positions_) out.push_back(transform().transformPoint(p));
    return out;
}

}  // namespace engine
