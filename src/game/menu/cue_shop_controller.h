// CueShopController: one cue card of the shop — its price, its three stats (power, aim, time) as lit
// indicators, and its button, which buys the cue (the server takes the price) or, once owned, puts it
// in use. The card reads the ownership list when it is created. Main thread only; the shop's button
// calls buyCue.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite.h"

namespace game {

class ShopSession;

class CueShopController : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    int index = 0;
    int additionalPower = 0;
    int additionalAim = 0;
    int additionalTime = 0;
    int price = 25;
    ObjectRef priceText;
    std::vector<ObjectRef> forceIndicators;
    std::vector<ObjectRef> aimIndicators;
    std::vector<ObjectRef> timeIndicators;
    ObjectRef button;
    ObjectRef buttonText;
    engine::SpriteRef blueSprite;
    bool own = false;

    // Given by the scene builder: the session the purchase and the choice go through.
    ShopSession* session = nullptr;

    void awake() override;
    void buyCue();

private:
    void showOwned();
};

}  // namespace game
