// CircleLineRenderer: draws the ghost-ball circle at the aimed contact: 21 points of a circle of 0.95
// times the cue ball's radius. A scene component on the circle; main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class LineRenderer;
}

namespace game {

class CircleLineRenderer : public engine::Component {
public:
    int segments = 20;
    float xradius = 0.0f;
    float yradius = 0.0f;
    engine::Ref<engine::LineRenderer> lineRenderer;

    void start() override;
    void CreatePoints();
};

// CueHideSetColor: gives its sprite the camera's background colour, so the end of the cue it covers
// blends into the background.
class CueHideSetColor : public engine::Component {
public:
    void start() override;
};

}  // namespace game
