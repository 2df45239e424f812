// AddChatBubbles: the shop's chat-pack list. When created it makes one card per pack from its template
// (an object with a ChatShopController), fills each with fillData and places it under `parent`.
// Main thread only; runs while the shop's scene is built or woken, never from a card's callback.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vector.h"

namespace game {

class ShopSession;

class AddChatBubbles : public engine::Component {
public:
    engine::Ref<engine::GameObject> cardTemplate;
    engine::Ref<engine::GameObject> parent;
    // The cards' grid under `parent`: cards per row and the step between neighbours (row i goes down).
    int columns = 4;
    engine::Vec2 spacing{300, 300};

    // Given by the scene builder: handed to every card.
    ShopSession* session = nullptr;

    void awake() override;
};

}  // namespace game
