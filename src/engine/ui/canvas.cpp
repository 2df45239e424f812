#include "engine/ui/canvas.h"

#include <cmath>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Vec2 Canvas::screenSize() const {
    Engine* e = scene().engine();
    if (e) return e->screenSize();
    return referenceResolution;
}

float Canvas::scaleFactor() const {
    Vec2 s = screenSize();
    if (s.x <= 0 || s.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    float lw = std::log2(s.x / referenceResolution.x);
    float lh = std::log2(s.y / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

Vec2 Canvas::canvasSize() const {
    return screenSize() / scaleFactor();
}

void Canvas::layout() {
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (auto* rt = o.getComponent<RectTransform>()) rt->applyLayout();
        for (auto* c : o.children()) visit(*c);
    };
    visit(gameObject());
}

}  // namespace engine
