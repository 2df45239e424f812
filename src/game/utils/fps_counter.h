// FpsCounter: shows the frame rate in its object's Text, averaged over each half second of real time
// ("60 FPS"). Main thread only.
#pragma once

#include "engine/core/component.h"

namespace game {

class FpsCounter : public engine::Component {
public:
    float interval = 0.5f;  // seconds of real time per reading

    void update() override;
    float lastReading() const { return fps_; }

private:
    float elapsed_ = 0;
    int frames_ = 0;
    float fps_ = 0;
};

}  // namespace game
