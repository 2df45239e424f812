/*
 * Sets up two table visuals once, at start: a ring of line points sized from the cue ball's
 * collider, and a sprite tinted with the camera's background.
 */
#include "game/table/circle_line_renderer.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/table/ball_physics.h"

namespace game {

void CircleLineRenderer::start() {
    CreatePoints();
}

void CircleLineRenderer::CreatePoints() {
    lineRenderer = gameObject().getComponent<engine::LineRenderer>();
    if (!lineRenderer) return;
    // Without a WhiteBall the radius stays 0 and all points fall on the centre.
    float r = 0.0f;
    if (auto* w = scene().find("WhiteBall")) r = BallPhysics::colliderRadius(*w);
    xradius = yradius = r * 0.95f;
    lineRenderer->useWorldSpace = false;
    // The extra point closes the ring: with 20 segments the step is 18 degrees, and the last
    // point, at 380, meets the first at 20.
    lineRenderer->setPositionCount(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        const float a =
            (20.0f + static_cast<float>(i) * (360.0f / static_cast<float>(segments))) * 3.14159265f / 180.0f;
        lineRenderer->setPosition(i, {std::sin(a) * xradius, std::cos(a) * yradius, 0.0f});
    }
}

void CueHideSetColor::start() {
    engine::Camera* cam = engine::Camera::main(scene());
    auto* r = gameObject().getComponent<engine::SpriteRenderer>();
    if (cam && r) r->color = cam->background;
}

}  // namespace game
