#include "game/menu/iap_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "game/core/game_manager.h"
#include "game/online/shop_session.h"

namespace game {

namespace bp = brimvale::platform;

void IAPController::awake() {
    gameObject().dontDestroyOnLoad();
    GameManager::Instance().IAPControl = this;
    if (!store) {
        engine::log().warn("IAP: no store purchase service; coin packs are not sold");
        return;
    }
    std::vector<bp::ProductDefinition> catalogue;
    for (const std::string* id :
         {&SKU_1000_COINS, &SKU_5000_COINS, &SKU_10000_COINS, &SKU_50000_COINS, &SKU_100000_COINS})
        catalogue.push_back({*id, bp::ProductType::Consumable});
    store->initialize(catalogue, this);
}

void IAPController::onDestroy() {
    // The store keeps its listener: a controller that goes away must not be called again.
    if (store) store->initialize({}, nullptr);
    if (GameManager::Instance().IAPControl.get() == this) GameManager::Instance().IAPControl = nullptr;
}

const std::string* IAPController::productOf(int pack) const {
    switch (pack) {
        case 1:
            return &SKU_1000_COINS;
        case 2:
            return &SKU_5000_COINS;
        case 3:
            return &SKU_10000_COINS;
        case 4:
            return &SKU_50000_COINS;
        case 5:
            return &SKU_100000_COINS;
        default:
            return nullptr;
    }
}

void IAPController::OnPurchaseClicked(int productId) {
    if (!controller) return;
    const std::string* id = productOf(productId);
    if (!id) return;
    controller->initiatePurchase(*id, session ? session->accountId() : std::string());
}

void IAPController::onInitialized(bp::StoreController& c, bp::StoreExtensions& e) {
    controller = &c;
    extensions = &e;
    engine::log().info("IAP Initizalization complete!!");
}

void IAPController::onInitializeFailed(bp::InitializationFailureReason reason) {
    engine::log().warn("IAP Initizalization FAILED!! {}", bp::reasonName(reason));
}

bp::PurchaseProcessingResult IAPController::processPurchase(const bp::PurchasedProduct& product) {
    bool ours = false;
    for (int pack = 1; pack <= 5; ++pack) ours = ours || *productOf(pack) == product.id;
    if (!ours || !session) {
        engine::log().warn("IAP: purchase of {} completed without credit", product.id);
        return bp::PurchaseProcessingResult::Complete;
    }
    // The coins are the server's to credit, from the store's signed receipt, once per receipt. The
    // purchase stays with the store until the server has answered, so a credit lost on the way is
    // offered again at the next start instead of being lost.
    engine::Ref<IAPController> self(this);
    session->redeemPurchaseReceipt(product.receipt, [self, product](bool settled) {
        if (settled && self && self->controller) self->controller->confirmPendingPurchase(product);
    });
    return bp::PurchaseProcessingResult::Pending;
}

void IAPController::onPurchaseFailed(const bp::StoreProduct& product, bp::PurchaseFailureReason reason) {
    engine::log().warn("IAP purchase FAILED!! {}", bp::reasonName(reason));
    engine::log().info("IAP: the failed purchase was of {}", product.id);
}

}  // namespace game
