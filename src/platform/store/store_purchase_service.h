// The game's view of the platform's store purchase service: a catalogue of products registered at
// start, a store controller handed over once the store is ready (its products with their localised
// price texts, purchases by product id), and a listener told of every purchase's end. Implemented by
// LocalStore (a purchase sheet of the desktop build that signs receipts); a phone's billing service
// plugs in behind the same interface.
//
// Threads: everything on the main thread. Every listener call comes later from poll(), never from inside
// the call that caused it. Do not destroy the service from one of its listener calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brimvale::platform {

enum class ProductType { Consumable, NonConsumable };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

// A product as the store lists it once it is ready.
struct StoreProduct {
    std::string id;
    std::string title;
    std::string localizedPriceString;  // as the store formats it, currency included: "0,99 €"
};

// A completed purchase as the store delivers it: `receipt` is the store's signed proof, which the
// backend checks before it credits anything.
struct PurchasedProduct {
    std::string id;
    std::string transactionId;
    std::string receipt;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    Unknown
};
// The reason's name, as the logs write it: "UserCancelled".
std::string_view reasonName(InitializationFailureReason reason);
std::string_view reasonName(PurchaseFailureReason reason);

// What the listener answers for a delivered purchase: Complete ends it; Pending keeps it with the store,
// which delivers it again at the next start until confirmPendingPurchase is called for it.
enum class PurchaseProcessingResult { Complete, Pending };

class StoreController {
public:
    virtual ~StoreController() = default;
    virtual const std::vector<StoreProduct>& products() const = 0;
    // The listed product with `id`, or nullptr.
    const StoreProduct* product(std::string_view id) const {
        for (const auto& p : products())
            if (p.id == id) return &p;
        return nullptr;
    }
    // Starts the purchase of `productId` for the game's account `accountId` (the receipt names it); ends
    // in processPurchase or onPurchaseFailed.
    virtual void initiatePurchase(const std::string& productId, const std::string& accountId) = 0;
    // Ends a purchase the listener answered Pending for.
    virtual void confirmPendingPurchase(const PurchasedProduct& product) = 0;
};

// Store-specific extras; the game uses none of them.
class StoreExtensions {
public:
    virtual ~StoreExtensions() = default;
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void onInitialized(StoreController& controller, StoreExtensions& extensions) = 0;
    virtual void onInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult processPurchase(const PurchasedProduct& product) = 0;
    virtual void onPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

class StorePurchaseService {
public:
    virtual ~StorePurchaseService() = default;
    // Registers the catalogue; ends in onInitialized or onInitializeFailed. The listener must outlive the
    // service, or call initialize again with another.
    virtual void initialize(const std::vector<ProductDefinition>& catalogue, StoreListener* listener) = 0;
    // Runs the listener calls that are due. Call once per frame on the main thread.
    virtual void poll() = 0;
};

}  // namespace brimvale::platform
