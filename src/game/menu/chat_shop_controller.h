// ChatShopController: one chat-pack card of the shop — the pack's name, price and phrases in its preview
// bubbles, and its buy button (the server takes the price). Filled by AddChatBubbles through fillData;
// the card's button calls buyChat. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class ShopSession;

class ChatShopController : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef priceText;
    ObjectRef chatName;
    ObjectRef button;
    ObjectRef buttonText;
    int price = 0;
    int index = 0;
    std::vector<ObjectRef> bubbles;  // six; the first child of each carries a text

    // Given by the scene builder: the session the purchase goes through.
    ShopSession* session = nullptr;

    void fillData(int i);
    void buyChat();

private:
    void showOwned();
};

}  // namespace game
