// UiTree: the UI of a scene in drawing order. Canvases back to front (by sorting order, then creation),
// and within a canvas a depth-first walk of the active objects, later siblings over earlier ones. Used
// by the renderer to draw and by the UiPointerRouter to hit-test in the reverse order. Main thread.
#pragma once

#include <vector>

#include "engine/math/vector.h"

namespace engine {

class Scene;
class Canvas;
class Graphic;
class GameObject;
class RectTransform;

struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;     // the first enabled Image or Text on the object, if any
    RectTransform* clip = nullptr;  // the nearest scroll view above, whose viewport clips this node
    bool hitTestable = false;       // a raycast-target graphic or a pointer handler on the object
};

struct UiCanvasNodes {
    Canvas* canvas = nullptr;
    std::vector<UiNode> nodes;
};

// Lays out every canvas for the current screen and returns the nodes, back to front.
std::vector<UiCanvasNodes> collectUi(Scene& scene);

// Whether a canvas point is inside every clipping viewport above `object` (the node itself included
// when it is a scroll view's child).
bool insideClips(const GameObject& object, Vec2 canvasPoint);

}  // namespace engine
