#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Content positions are the content's local position inside the viewport (its parent).
void ScrollRect::range(Vec2& lo, Vec2& hi) const {
    lo = hi = {0, 0};
    RectTransform* c = content.get();
    auto* vp = getComponent<RectTransform>();
    if (!c || !vp) return;
    UiRect view = vp->localRect();
    UiRect cr = c->localRect();
    // x: left edges meet at 0 scroll; the content's right edge meets the viewport's at 1.
    float xAtLeft = view.xMin - cr.xMin;
    float xAtRight = view.xMax - cr.xMax;
    lo.x = std::min(xAtLeft, xAtRight);
    hi.x = xAtLeft;
    // y: the content's top at the viewport's top is scroll 1; its bottom at the bottom is scroll 0.
    float yAtTop = view.yMax - cr.yMax;
    float yAtBottom = view.yMin - cr.yMin;
    lo.y = yAtTop;
    hi.y = std::max(yAtTop, yAtBottom);
}

Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    if (!c) return {0, 1};
    Vec2 lo, hi;
    range(lo, hi);
    Vec3 p = c->transform().localPosition();
    float h = hi.x > lo.x ? (hi.x - p.x) / (hi.x - lo.x) : 0.0f;
    float v = hi.y > lo.y ? (hi.y - p.y) / (hi.y - lo.y) : 1.0f;
    return {std::clamp(h, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)};
}

void ScrollRect::setNormalizedPosition(Vec2 n) {
    RectTransform* c = content.get();
    if (!c) return;
    n.x = std::clamp(n.x, 0.0f, 1.0f);
    n.y = std::clamp(n.y, 0.0f, 1.0f);
    Vec2 lo, hi;
    range(lo, hi);
    Vec3 p = c->transform().localPosition();
    p.x = hi.x - n.x * (hi.x - lo.x);
    p.y = hi.y - n.y * (hi.y - lo.y);
    c->transform().setLocalPosition(p);
}

void ScrollRect::clampContent() {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 lo, hi;
    range(lo, hi);
    Vec3 p = c->transform().localPosition();
    p.x = std::clamp(p.x, lo.x, hi.x);
    p.y = std::clamp(p.y, lo.y, hi.y);
    c->transform().setLocalPosition(p);
}

bool ScrollRect::onUiPointerDown(const UiPointerEvent&) {
    return content.isValid();
}

void ScrollRect::onUiPointerDrag(const UiPointerEvent& e) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec3 p = c->transform().localPosition();
    if (horizontal) p.x += e.deltaCanvas.x;
    if (vertical) p.y += e.deltaCanvas.y;
    c->transform().setLocalPosition(p);
    clampContent();
}

}  // namespace engine
