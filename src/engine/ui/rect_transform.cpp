#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine {

void RectTransform::set(Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 sd, Vec2 piv) {
    anchorMin = aMin;
    anchorMax = aMax;
    sizeDelta = sd;
    pivot = piv;
    setAnchoredPosition(pos);
}

void RectTransform::stretch(float margin) {
    set({0, 0}, {1, 1}, {0, 0}, {-2 * margin, -2 * margin});
}

UiRect RectTransform::parentRect() const {
    if (auto* canvas = getComponent<Canvas>()) {
        Vec2 s = canvas->canvasSize();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x * 0.5f, s.y * 0.5f};
    }
    GameObject* parent = gameObject().parent();
    if (parent)
        if (auto* prt = parent->getComponent<RectTransform>()) return prt->localRect();
    return {0, 0, 0, 0};
}

Vec2 RectTransform::size() const {
    UiRect p = parentRect();
    if (getComponent<Canvas>()) return {p.width(), p.height()};
    return {sizeDelta.x + (anchorMax.x - anchorMin.x) * p.width(),
            sizeDelta.y + (anchorMax.y - anchorMin.y) * p.height()};
}

void RectTransform::setSize(Vec2 s) {
    Vec2 now = size();
    sizeDelta = sizeDelta + (s - now);
}

UiRect RectTransform::localRect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, (1 - pivot.x) * s.x, (1 - pivot.y) * s.y};
}

Vec2 RectTransform::anchorReference() const {
    UiRect p = parentRect();
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {p.xMin + ax * p.width(), p.yMin + ay * p.height()};
}

void RectTransform::syncFromTransform() const {
    const Transform& t = transform();
    if (t.version() == writtenVersion_) return;
    // Someone moved the transform (or this is the first read): take its position as the truth,
    // measured from the reference that was current when we last wrote it.
    Vec3 lp = t.localPosition();
    Vec2 ref = writtenVersion_ == ~0u ? anchorReference() : writtenReference_;
    anchored_ = Vec2{lp.x, lp.y} - ref;
    writtenReference_ = ref;
    writtenVersion_ = t.version();
}

Vec2 RectTransform::anchoredPosition() const {
    syncFromTransform();
    return anchored_;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    anchored_ = p;
    Vec2 ref = anchorReference();
    Transform& t = transform();
    Vec3 lp = t.localPosition();
    t.setLocalPosition({ref.x + p.x, ref.y + p.y, lp.z});
    writtenReference_ = ref;
    writtenVersion_ = t.version();
}

void RectTransform::applyLayout() {
    if (auto* canvas = getComponent<Canvas>()) {
        // The canvas root sits with its centre pivot in the middle of the screen's canvas area.
        Vec2 s = canvas->canvasSize();
        Transform& t = transform();
        Vec3 want{s.x * 0.5f, s.y * 0.5f, 0};
        if (t.localPosition() != want) t.setLocalPosition(want);
        pivot = {0.5f, 0.5f};
        writtenVersion_ = t.version();
        return;
    }
    syncFromTransform();
    Vec2 ref = anchorReference();
    if (ref == writtenReference_) return;
    setAnchoredPosition(anchored_);
}

void RectTransform::worldCorners(Vec3 out[4]) const {
    UiRect r = localRect();
    const Transform& t = transform();
    out[0] = t.transformPoint({r.xMin, r.yMin, 0});
    out[1] = t.transformPoint({r.xMin, r.yMax, 0});
    out[2] = t.transformPoint({r.xMax, r.yMax, 0});
    out[3] = t.transformPoint({r.xMax, r.yMin, 0});
}

bool RectTransform::containsCanvasPoint(Vec2 p) const {
    Vec3 local = transform().inverseTransformPoint({p.x, p.y, transform().position().z});
    return localRect().contains({local.x, local.y});
}

Vec2 RectTransform::canvasPosition() const {
    return transform().position().xy();
}

}  // namespace engine
