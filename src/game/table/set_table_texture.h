// SetTableTexture: on the table art. Gives it, and its second part `downside`, the cloth of the chosen
// table (sprites[GameManager.tableNumber]; entry 0 is the offline table). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace game {

class SetTableTexture : public engine::Component {
public:
    engine::Ref<engine::GameObject> downside;
    std::vector<std::shared_ptr<const engine::Sprite>> sprites;

    void awake() override;
};

}  // namespace game
