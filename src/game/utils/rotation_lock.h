// RotationLock: keeps its object's world rotation fixed (the ball-in-hand marker stays upright while
// the cue ball it follows rolls and turns). Applied after every update. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/math/quaternion.h"

namespace game {

class RotationLock : public engine::Component {
public:
    engine::Quat worldRotation = engine::Quat::identity();

    void lateUpdate() override;
};

}  // namespace game
