// BuyItemControl: one coin-pack button of the shop's coin tab. When created it shows the pack's price as
// the store lists it (when the store is ready by then); its button starts the pack's purchase through
// GameManager.IAPControl. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class BuyItemControl : public engine::Component {
public:
    int index = 1;
    engine::Ref<engine::GameObject> priceText;

    void awake() override;
    void buyItem();
};

}  // namespace game
