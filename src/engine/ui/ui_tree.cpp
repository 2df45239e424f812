/*
 * Flattens each root canvas into a node list by a recursive walk, then sorts the canvases. Each
 * node records only its nearest clipping viewport, while insideClips climbs the parents and tests
 * them all, which nested scroll views need.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_pointer_handler.h"

namespace engine {

namespace {

bool hasHandler(const GameObject& o) {
    for (auto* c : o.components())
        if (c->isActiveAndEnabled() && dynamic_cast<UiPointerHandler*>(c)) return true;
    return false;
}

// A node is added before its children, so children come later and lie on top. An object without a
// RectTransform gets no node, but its children are still walked with the inherited clip.
void walk(GameObject& o, RectTransform* clip, std::vector<UiNode>& out) {
    if (!o.activeSelf() || o.isDestroyed()) return;
    UiNode node;
    node.object = &o;
    node.rect = o.getComponent<RectTransform>();
    node.clip = clip;
    for (auto* g : o.getComponents<Graphic>())
        if (g->enabled()) {
            node.graphic = g;
            break;
        }
    if (node.rect) {
        node.hitTestable = (node.graphic && node.graphic->raycastTarget) || hasHandler(o);
        out.push_back(node);
    }
    RectTransform* childClip = clip;
    // Only the children get this viewport as their clip; the scroll view's own node keeps the
    // outer one.
    if (auto* sr = o.getComponent<ScrollRect>(); sr && sr->enabled() && node.rect) childClip = node.rect;
    for (auto* c : o.children()) walk(*c, childClip, out);
}

}  // namespace

std::vector<UiCanvasNodes> collectUi(Scene& scene) {
    std::vector<UiCanvasNodes> out;
    for (auto* o : scene.objects()) {
        if (o->parent() || !o->activeInHierarchy()) continue;
        auto* canvas = o->getComponent<Canvas>();
        if (!canvas || !canvas->enabled()) continue;
        // Layout comes before the walk so that callers test and draw against current rectangles.
        canvas->layout();
        UiCanvasNodes entry;
        entry.canvas = canvas;
        walk(*o, nullptr, entry.nodes);
        out.push_back(std::move(entry));
    }
    // The sort must be stable: with orders 1, 0, 1 the two canvases of order 1 keep their scene
    // order.
    std::stable_sort(out.begin(), out.end(), [](const UiCanvasNodes& a, const UiCanvasNodes& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    return out;
}

// Starts at the parent, so a scroll view is not clipped by its own viewport.
bool insideClips(const GameObject& object, Vec2 p) {
    for (GameObject* up = object.parent(); up; up = up->parent()) {
        auto* sr = up->getComponent<ScrollRect>();
        if (!sr || !sr->enabled()) continue;
        auto* rt = up->getComponent<RectTransform>();
        if (rt && !rt->containsCanvasPoint(p)) return false;
    }
    return true;
}

}  // namespace engine
