// Camera: the orthographic view of the table, looking along +Z (depth grows away from the viewer),
// screen X to the right and screen Y up. Screen points are in pixels from the bottom-left corner.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 4.0f;  // half the visible height in world units
    Color background{0.05f, 0.06f, 0.08f, 1.0f};

    // The camera the renderer and the touch input use: the first active one, or nullptr.
    static Camera* main(Scene& scene);

    Vec3 screenToWorld(Vec2 screen, float depth) const;
    Vec2 worldToScreen(Vec3 world) const;
    float visibleWidth() const;
};

}  // namespace engine
