/*
 * Keeps one claim per touch id and turns raw pointer events into UiPointerEvents for the claim's
 * handler. pointerDown hit-tests the scene, offers the touch upwards from the hit element and
 * stores the result. pointerDrag and pointerUp only look that claim up, so a touch that began off
 * the UI is ignored here. The claim's handler can change during a drag, when a scroll view takes
 * the touch over.
 */
#include "engine/ui/ui_pointer_router.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {

// Moving a touch this far (canvas units) hands it from a button to the scroll view around it.
constexpr float kDragHandOver = 12.0f;

// Component and UiPointerHandler are unrelated bases, so only a dynamic cast can cross between
// them. Null in gives null out, which lets callers pass an emptied claim straight through.
UiPointerHandler* asHandler(Component* c) {
    return c ? dynamic_cast<UiPointerHandler*>(c) : nullptr;
}

}  // namespace

UiPointerRouter::UiPointerRouter(Engine& engine) : engine_(engine) {
    engine_.addPointerRouter(this);
}

UiPointerRouter::~UiPointerRouter() {
    // The engine may already be gone at program end; then there is nothing to leave.
    if (Engine::exists() && &Engine::get() == &engine_) engine_.removePointerRouter(this);
}

// collectUi returns nodes back to front, so both loops run in reverse and the first match is the
// topmost. The handler reported is the nearest active one; it is not asked whether it accepts, so
// pointerDown does its own walk.
std::optional<UiHit> UiPointerRouter::hitTest(Scene& scene, Vec2 screen) {
    auto canvases = collectUi(scene);
    for (auto ci = canvases.rbegin(); ci != canvases.rend(); ++ci) {
        Vec2 p = ci->canvas->screenToCanvas(screen);
        for (auto ni = ci->nodes.rbegin(); ni != ci->nodes.rend(); ++ni) {
            if (!ni->hitTestable || !ni->rect->containsCanvasPoint(p) || !insideClips(*ni->object, p))
                continue;
            UiHit hit{ni->object, nullptr, ci->canvas, p};
            for (GameObject* o = ni->object; o && !hit.handler; o = o->parent())
                for (auto* c : o->components())
                    if (c->isActiveAndEnabled() && asHandler(c)) {
                        hit.handler = c;
                        break;
                    }
            return hit;
        }
    }
    return std::nullopt;
}

// The delta is measured from the claim's last point, so pointerDrag must store the new point after
// each event. Without a canvas, screen pixels stand in for canvas units.
UiPointerEvent UiPointerRouter::makeEvent(const PointerEvent& e, const Claim& c) const {
    UiPointerEvent u;
    u.id = e.id;
    u.screen = e.screen;
    u.canvas = c.canvas ? c.canvas->screenToCanvas(e.screen) : e.screen;
    u.pressCanvas = c.press;
    u.deltaCanvas = u.canvas - c.last;
    u.canvasComponent = c.canvas;
    return u;
}

bool UiPointerRouter::pointerDown(const PointerEvent& e) {
    Scene& scene = engine_.scene();
    auto hit = hitTest(scene, e.screen);
    Component* target = nullptr;
    if (hit) {
        // The touch goes to the first handler, walking up from the element, that accepts it.
        for (GameObject* o = hit->object; o && !target; o = o->parent())
            for (auto* c : o->components()) {
                auto* h = c->isActiveAndEnabled() ? asHandler(c) : nullptr;
                if (!h) continue;
                // Press and last are both the hit point, so the down event carries no movement.
                Claim probe{Ref<Component>(c), hit->canvas, hit->canvasPoint, hit->canvasPoint};
                if (h->onUiPointerDown(makeEvent(e, probe))) {
                    target = c;
                    break;
                }
            }
    }
    // Runs even when nothing was hit, so a press on empty space also ends text input. Pressing the
    // focused field again leaves it active.
    if (InputField* f = focused_.get(); f && f != target) f->deactivateInputField();
    focused_ = target ? dynamic_cast<InputField*>(target) : nullptr;
    if (!hit) return false;
    // Stored even when no handler accepted: the touch still counts as held, and its drags and lift
    // do nothing.
    claims_[e.id] = Claim{Ref<Component>(target), hit->canvas, hit->canvasPoint, hit->canvasPoint};
    return true;
}

void UiPointerRouter::pointerDrag(const PointerEvent& e) {
    auto it = claims_.find(e.id);
    if (it == claims_.end()) return;
    Claim& c = it->second;
    Component* comp = c.handler.get();
    UiPointerHandler* h = asHandler(comp);
    if (!h) return;
    UiPointerEvent ev = makeEvent(e, c);
    // Distance is taken from the press point, not the previous event, so slow drags add up. From
    // (100,100), a move to (108,108) is about 11.3 and stays; (108,109) is about 12.04 and hands
    // over.
    if (!h->takesDrags() && (ev.canvas - c.press).length() > kDragHandOver) {
        // A drag that starts on a button inside a scroll view scrolls instead of clicking.
        for (GameObject* o = comp->gameObject().parent(); o; o = o->parent()) {
            Component* scroller = nullptr;
            for (auto* oc : o->components())
                if (auto* oh = oc->isActiveAndEnabled() ? asHandler(oc) : nullptr; oh && oh->takesDrags()) {
                    scroller = oc;
                    break;
                }
            // If no ancestor scrolls, the first handler keeps the drag and the search runs again
            // on the next one.
            if (!scroller) continue;
            UiPointerEvent cancel = ev;
            cancel.cancelled = true;
            cancel.over = false;
            // The old handler is released before the scroll view gets its down, so the two never
            // hold the touch together. The same event then goes on to the scroll view as its first
            // drag.
            h->onUiPointerUp(cancel);
            c.handler = Ref<Component>(scroller);
            h = asHandler(scroller);
            h->onUiPointerDown(ev);
            break;
        }
    }
    h->onUiPointerDrag(ev);
    c.last = ev.canvas;
}

void UiPointerRouter::pointerUp(const PointerEvent& e) {
    auto it = claims_.find(e.id);
    if (it == claims_.end()) return;
    // Copied and erased before the handler runs, so holds() is already false for this touch during
    // the callback.
    Claim c = it->second;
    claims_.erase(it);
    Component* comp = c.handler.get();
    UiPointerHandler* h = asHandler(comp);
    if (!h) return;
    UiPointerEvent ev = makeEvent(e, c);
    auto* rt = comp->getComponent<RectTransform>();
    // The clip test matters for an element scrolled out of its viewport: its rectangle may contain
    // the point although that part is not visible.
    ev.over = rt && comp->isActiveAndEnabled() && rt->containsCanvasPoint(ev.canvas) &&
              insideClips(comp->gameObject(), ev.canvas);
    h->onUiPointerUp(ev);
}

}  // namespace engine
