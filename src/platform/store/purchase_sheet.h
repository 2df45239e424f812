// PurchaseSheet: how a store that has no screen of its own (the desktop's LocalStore) shows one purchase
// to the person and learns whether they pay. Implemented by the game (PurchaseSheetPresenter), handed to
// the store by the program. Main thread only.
#pragma once

#include <functional>

#include "platform/store/store_purchase_service.h"

namespace brimvale::platform {

class PurchaseSheet {
public:
    virtual ~PurchaseSheet() = default;
    // Shows `product` with its price. `answer` is called exactly once, later, on the main thread: true
    // when the person pays, false when they cancel or the sheet goes away unanswered.
    virtual void show(const StoreProduct& product, std::function<void(bool pay)> answer) = 0;
};

}  // namespace brimvale::platform
