// FindNewWhiteBallPosition: a probe that looks for a free spot for the cue ball along the re-spot line
// with a trigger volume, stepping along -X while a ball touches it. No game code starts it.
// A scene component; main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
}

namespace game {

class FindNewWhiteBallPosition : public engine::Component {
public:
    engine::Ref<engine::GameObject> ballHand;
    bool triggerCollides = true;
    bool findNew = false;
    engine::Vec3 newPos;

    void findNewPosition();
    void update() override;
    void onTriggerEnter(engine::Component& other) override;
    void onTriggerExit(engine::Component& other) override;
};

}  // namespace game
