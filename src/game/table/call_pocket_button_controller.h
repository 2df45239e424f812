// CallPocketButtonController: one of the six pocket buttons shown when a pocket must be called. A tap
// records the call, marks the pocket, hides the buttons and tells the other device. A scene component
// with a collider for touches; main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace game {

class CallPocketButtonController : public engine::Component {
public:
    engine::Ref<engine::GameObject> calledPocket;
    std::vector<engine::Ref<engine::GameObject>> callPockets;
    int potNumber = 0;

    void start() override;
    void onPointerDown(const engine::PointerEvent& e) override;
    // The tap itself.
    void tapped();
};

}  // namespace game
