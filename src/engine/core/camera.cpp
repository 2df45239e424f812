/*
 * Maps between screen pixels and world units for an orthographic view whose half width is its half
 * height times the screen's aspect ratio. The camera's position shifts the result; its rotation
 * plays no part.
 */
#include "engine/core/camera.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

Camera* Camera::main(Scene& scene) {
    return scene.findObjectOfType<Camera>();
}

namespace {
Vec2 screenOf() {
    return Engine::exists() ? Engine::get().screenSize() : Vec2{1280, 720};
}
}  // namespace

float Camera::visibleWidth() const {
    Vec2 s = screenOf();
    return orthographicSize * 2.0f * (s.x / s.y);
}

Vec3 Camera::screenToWorld(Vec2 screen, float depth) const {
    Vec2 s = screenOf();
    float halfH = orthographicSize;
    float halfW = halfH * (s.x / s.y);
    Vec3 c = transform().position();
    // At 1280x720 with size 4, halfW is 7.11, so x = 960 lands 0.5 * 7.11 = 3.56 units right of
    // the camera.
    return {c.x + (screen.x / s.x * 2.0f - 1.0f) * halfW, c.y + (screen.y / s.y * 2.0f - 1.0f) * halfH,
            depth};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    Vec2 s = screenOf();
    float halfH = orthographicSize;
    float halfW = halfH * (s.x / s.y);
    Vec3 c = transform().position();
    return {((world.x - c.x) / halfW + 1.0f) * 0.5f * s.x, ((world.y - c.y) / halfH + 1.0f) * 0.5f * s.y};
}

}  // namespace engine
