// CameraFit: sets the camera's orthographic size each frame so that `visibleWidth` world units across
// stay in view whatever the screen's aspect ratio (the whole table on any phone). On the camera's object.
#pragma once

#include "engine/core/component.h"

namespace game {

class CameraFit : public engine::Component {
public:
    float visibleWidth = 14.2f;

    // The orthographic size (half height) that shows `width` units on a screen of this size.
    static float sizeFor(float width, float screenWidth, float screenHeight);

    void awake() override { apply(); }
    void lateUpdate() override { apply(); }

private:
    void apply();
};

}  // namespace game
