/*
 * Fills a chat-pack card from the static tables and runs its purchase. fillData comes first,
 * because buyChat checks and sends the price and index it stored. A purchase marks the card owned
 * at once, and the callback handed to the session puts it back on sale if the server refuses. Both
 * the local coin check and that refusal open the manager's shared dialog.
 */
#include "game/menu/chat_shop_controller.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/number_text.h"
#include "game/core/static_strings.h"
#include "game/online/player_record_format.h"
#include "game/online/shop_session.h"
#include "game/online/ui_text.h"

namespace game {

// The number must be valid in all three tables: at throws for one past the end, and a negative one
// becomes a huge index and throws too.
void ChatShopController::fillData(int i) {
    index = i;
    price = StaticStrings::chatPrices.at(static_cast<std::size_t>(i));
    setTextOf(priceText, formatCoins(price));
    setTextOf(chatName, StaticStrings::chatNames.at(static_cast<std::size_t>(i)));
    const auto& phrases = StaticStrings::chatMessagesExtended.at(static_cast<std::size_t>(i));
    const int shown = static_cast<int>(phrases.size());
    for (int j = 0; j < shown && j < static_cast<int>(bubbles.size()); ++j) {
        const ObjectRef& bubble = bubbles[static_cast<std::size_t>(j)];
        if (!bubble) continue;
        if (!bubble->children().empty())
            if (auto* t = bubble->children().front()->getComponent<engine::Text>()) t->text = phrases[j];
        bubble->setActive(true);
    }
    // Hides the bubbles left without a phrase: with six bubbles and four phrases, j takes 5 and 4.
    for (int j = static_cast<int>(bubbles.size()) - 1; j >= shown; --j) setShown(bubbles[j], false);
    const std::string& owned = GameManager::Instance().ownedChats;
    if (!owned.empty() && ownsItem(owned, i)) showOwned();
}

void ChatShopController::showOwned() {
    if (button)
        if (auto* b = button->getComponent<engine::Button>()) b->interactable = false;
    setTextOf(buttonText, "Owned");
}

void ChatShopController::buyChat() {
    GameManager& gm = GameManager::Instance();
    if (gm.coinsCount < price) {
        setShown(gm.dialog, true);
        return;
    }
    // Saved before showOwned overwrites it, so that the callback can restore it.
    const std::string forSaleText = textOf(buttonText);
    if (session) {
        engine::Ref<ChatShopController> self(this);
        session->updateBoughtChats(index, price, [self, forSaleText] {
            // The server found too few coins after all: the pack is for sale again.
            if (self) {
                if (self->button)
                    if (auto* b = self->button->getComponent<engine::Button>()) b->interactable = true;
                setTextOf(self->buttonText, forSaleText);
            }
            setShown(GameManager::Instance().dialog, true);
        });
    }
    showOwned();
}

}  // namespace game
