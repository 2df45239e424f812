// IAPController: the coin packs sold for real money through the platform's store. When created it
// survives scene loads, registers as GameManager.IAPControl and registers the five products with the
// store; it starts purchases for the coin tab's buttons and hands each completed purchase's receipt to
// the server, which credits the coins once. Main thread only; the store's listener calls come from its
// poll in the engine's service pumps.
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "platform/store/store_purchase_service.h"

namespace game {

class ShopSession;

class IAPController : public engine::Component, public brimvale::platform::StoreListener {
public:
    std::string SKU_1000_COINS = "pool_1000_coins";
    std::string SKU_5000_COINS = "pool_5000_coins";
    std::string SKU_10000_COINS = "pool_10000_coins";
    std::string SKU_50000_COINS = "pool_50000_coins";
    std::string SKU_100000_COINS = "pool_100000_coins";
    brimvale::platform::StoreController* controller = nullptr;
    brimvale::platform::StoreExtensions* extensions = nullptr;

    // Given by the scene builder: the store, and the session that credits the purchases. Without a
    // store nothing is registered and the coin tab keeps its scene texts.
    brimvale::platform::StorePurchaseService* store = nullptr;
    ShopSession* session = nullptr;

    IAPController() = default;
    IAPController(const IAPController&) = delete;

    void awake() override;
    void onDestroy() override;

    // Starts the purchase of coin pack 1 to 5; any other number, or a store not ready, does nothing.
    void OnPurchaseClicked(int productId);
    // The product id of coin pack 1 to 5, or nullptr.
    const std::string* productOf(int pack) const;

    void onInitialized(brimvale::platform::StoreController& c,
                       brimvale::platform::StoreExtensions& e) override;
    void onInitializeFailed(brimvale::platform::InitializationFailureReason reason) override;
    brimvale::platform::PurchaseProcessingResult processPurchase(
        const brimvale::platform::PurchasedProduct& product) override;
    void onPurchaseFailed(const brimvale::platform::StoreProduct& product,
                          brimvale::platform::PurchaseFailureReason reason) override;
};

}  // namespace game
