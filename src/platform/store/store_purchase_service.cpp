/*
 * Turns the two failure enums into fixed names. Each view points at a string literal, so it stays
 * valid for the whole run.
 */
#include "platform/store/store_purchase_service.h"

namespace brimvale::platform {

std::string_view reasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can warn
    // when a new one lacks its name.
    return "Unknown";
}

std::string_view reasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        // Leaves the switch for the shared return, so Unknown and an out-of-range value give the
        // same text.
        case PurchaseFailureReason::Unknown:
            break;
    }
    return "Unknown";
}

}  // namespace brimvale::platform
