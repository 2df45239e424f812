// UiPointerRouter: gives touches to the UI before the world. On a touch down it finds the topmost
// hit-testable UI element under the point (canvases front to back, later siblings first, clipped by
// scroll views) and offers the touch to the nearest UiPointerHandler at or above it; an element without
// a handler still stops the touch. The claimed touch's drags and lift go to the same handler. Registered
// on the Engine for its lifetime; runs inside the frame's input step on the main thread.
#pragma once

#include <map>
#include <optional>

#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/ui/ui_pointer_handler.h"

namespace engine {

class Engine;
class Scene;
class Component;
class GameObject;
class InputField;

struct UiHit {
    GameObject* object = nullptr;  // the topmost element under the point
    Component* handler = nullptr;  // the handler that would get the touch, if any
    Canvas* canvas = nullptr;
    Vec2 canvasPoint;
};

class UiPointerRouter : public PointerRouter {
public:
    explicit UiPointerRouter(Engine& engine);
    ~UiPointerRouter() override;
    UiPointerRouter(const UiPointerRouter&) = delete;
    UiPointerRouter& operator=(const UiPointerRouter&) = delete;

    // The topmost UI element under a screen point, without sending anything.
    static std::optional<UiHit> hitTest(Scene& scene, Vec2 screen);

    bool pointerDown(const PointerEvent& e) override;
    void pointerDrag(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e) override;

    // Whether a touch is currently held by the UI.
    bool holds(int touchId) const { return claims_.count(touchId) > 0; }

private:
    struct Claim {
        Ref<Component> handler;  // empty: blocked by an element without a handler
        Canvas* canvas = nullptr;
        Vec2 press;
        Vec2 last;
    };
    UiPointerEvent makeEvent(const PointerEvent& e, const Claim& c) const;
    Engine& engine_;
    std::map<int, Claim> claims_;
    Ref<InputField> focused_;
};

}  // namespace engine
