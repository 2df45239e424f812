#include "rules/placement_area.h"

#include <algorithm>
#include <optional>

namespace brimvale::rules {

namespace {
// The distances of `p` from the two sides that meet at a pocket corner, and the signs that turn a step
// along them back into X and Y.
struct CornerFrame {
    float a, b, sx, sy;
};
std::optional<CornerFrame> pocketCorner(PlanePoint p, bool breakJudged) {
    using A = PlacementArea;
    const float midX = 0.5f * (A::minX + A::maxX), midY = 0.5f * (A::minY + A::maxY);
    // Before the break the area ends at the head string, where there is no pocket.
    if (p.x > midX && !breakJudged) return std::nullopt;
    CornerFrame f{};
    f.sx = p.x <= midX ? 1.0f : -1.0f;
    f.sy = p.y <= midY ? 1.0f : -1.0f;
    f.a = p.x <= midX ? p.x - A::minX : A::maxX - p.x;
    f.b = p.y <= midY ? p.y - A::minY : A::maxY - p.y;
    return f;
}
}  // namespace

PlanePoint PlacementArea::clamp(PlanePoint finger, bool breakJudged) {
    const float hiX = breakJudged ? maxX : maxXBeforeBreak;
    PlanePoint p{std::clamp(finger.x, minX, hiX), std::clamp(finger.y, minY, maxY)};
    if (auto c = pocketCorner(p, breakJudged); c && c->a + c->b < cornerCut) {
        // The nearest point of the cut: straight out of the corner, across the pocket's mouth.
        const float step = 0.5f * (cornerCut - (c->a + c->b));
        p.x += c->sx * step;
        p.y += c->sy * step;
    }
    return p;
}

bool PlacementArea::contains(PlanePoint p, bool breakJudged, float tolerance) {
    const float hiX = breakJudged ? maxX : maxXBeforeBreak;
    if (p.x < minX - tolerance || p.x > hiX + tolerance || p.y < minY - tolerance || p.y > maxY + tolerance)
        return false;
    auto c = pocketCorner(p, breakJudged);
    return !c || c->a + c->b >= cornerCut - tolerance;
}

}  // namespace brimvale::rules
