#include "game/utils/camera_fit.h"

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace game {

float CameraFit::sizeFor(float width, float screenWidth, float screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return width * 0.5f;
    return width * 0.5f * screenHeight / screenWidth;
}

void CameraFit::apply() {
    auto* cam = getComponent<engine::Camera>();
    engine::Engine* e = scene().engine();
    if (!cam || !e) return;
    engine::Vec2 s = e->screenSize();
    cam->orthographicSize = sizeFor(visibleWidth, s.x, s.y);
}

}  // namespace game
