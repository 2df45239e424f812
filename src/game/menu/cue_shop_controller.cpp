/*
 * Shows a cue's price and stats, and lets one button either buy the cue or select it, depending on
 * own. The cue in use is tracked across cards by the manager's usingCueText, which awake and
 * buyCue point at this card's button text. Buying only makes the cue owned; it takes another press
 * to select it.
 */
#include "game/menu/cue_shop_controller.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/number_text.h"
#include "game/online/player_record_format.h"
#include "game/online/shop_session.h"
#include "game/online/ui_text.h"

namespace game {

namespace {
// Turns the first count indicators green and leaves the others as they are. A count beyond the
// list stops at its end.
void light(const std::vector<engine::Ref<engine::GameObject>>& indicators, int count) {
    for (int k = 0; k < count && k < static_cast<int>(indicators.size()); ++k)
        if (indicators[k])
            if (auto* img = indicators[k]->getComponent<engine::Image>()) img->color = {0, 1, 0, 1};
}
}  // namespace

void CueShopController::awake() {
    GameManager& gm = GameManager::Instance();
    setTextOf(priceText, formatCoins(price));
    light(forceIndicators, additionalPower);
    light(aimIndicators, additionalAim);
    light(timeIndicators, additionalTime);
    if (ownsItem(gm.ownedCues, index)) showOwned();
    // Has to follow the ownership check, since showOwned writes "Use" and would replace "Using".
    if (gm.cueIndex == index) {
        gm.usingCueText = buttonText;
        setTextOf(buttonText, "Using");
    }
}

void CueShopController::showOwned() {
    if (button)
        if (auto* img = button->getComponent<engine::Image>()) img->sprite = blueSprite;
    setTextOf(buttonText, "Use");
    own = true;
}

void CueShopController::buyCue() {
    GameManager& gm = GameManager::Instance();
    if (own) {
        if (session) session->setUsedCue(index, additionalPower, additionalAim, additionalTime);
        // The previous card's text is reset before the reference moves here. Pressing the cue
        // already in use writes "Use" and then "Using" to the same text, so it ends unchanged.
        setTextOf(gm.usingCueText, "Use");
        gm.usingCueText = buttonText;
        setTextOf(buttonText, "Using");
        return;
    }
    if (gm.coinsCount < price) {
        setShown(gm.dialog, true);
        return;
    }
    // The card turns at once; should the server find too few coins after all, it goes back on sale.
    engine::Image* image = button ? button->getComponent<engine::Image>() : nullptr;
    // Sprite and text are saved before showOwned replaces them.
    const engine::SpriteRef forSale = image ? image->sprite : nullptr;
    const std::string forSaleText = textOf(buttonText);
    if (session) {
        engine::Ref<CueShopController> self(this);
        session->updateBoughtCues(index, price, [self, forSale, forSaleText] {
            if (self) {
                if (self->button)
                    if (auto* img = self->button->getComponent<engine::Image>()) img->sprite = forSale;
                setTextOf(self->buttonText, forSaleText);
                self->own = false;
            }
            setShown(GameManager::Instance().dialog, true);
        });
    }
    showOwned();
}

}  // namespace game
