// DisconnectFromPhoton: a scene control's way to disconnect from the realtime service through the
// session manager (which then restarts the session). Main thread only.
#pragma once

#include "engine/core/component.h"

namespace game {

class DisconnectFromPhoton : public engine::Component {
public:
    void Disconnect();
};

}  // namespace game
