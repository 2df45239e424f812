/*
 * Looks up the shared IAPControl on each call and maps the button's number to a product, so
 * without a ready store the scene's price text stays and a press does nothing.
 */
#include "game/menu/buy_item_control.h"

#include "game/core/game_manager.h"
#include "game/menu/iap_controller.h"
#include "game/online/ui_text.h"

namespace game {

void BuyItemControl::awake() {
    IAPController* iap = GameManager::Instance().IAPControl.get();
    if (!iap || !iap->controller) return;
    const std::string* id = iap->productOf(index);
    if (!id) return;
    if (const auto* product = iap->controller->product(*id))
        setTextOf(priceText, product->localizedPriceString);
}

void BuyItemControl::buyItem() {
    if (IAPController* iap = GameManager::Instance().IAPControl.get()) iap->OnPurchaseClicked(index);
}

}  // namespace game
