// AdMobDisable: a control's handler that hides its own object on every second call. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace game {

class AdMobDisable : public engine::Component {
public:
    int hitCount = 0;
    void disable();
};

}  // namespace game
