// PurchaseSheetPresenter: the desktop store's purchase sheet, drawn by the game over whatever screen is
// showing — the product, its price, "Pay" and "Cancel". The program hands it to the local store, which
// calls show for each purchase. Main thread only. The sheet is built in the active scene when shown
// and removed when answered; a scene load that takes it away unanswered counts as "Cancel".
#pragma once

#include <functional>
#include <memory>

#include "platform/store/purchase_sheet.h"

namespace engine {
class Engine;
}

namespace game {

class PurchaseSheetPresenter : public brimvale::platform::PurchaseSheet {
public:
    explicit PurchaseSheetPresenter(engine::Engine& engine) : engine_(engine) {}

    void show(const brimvale::platform::StoreProduct& product, std::function<void(bool pay)> answer) override;

private:
    engine::Engine& engine_;
};

}  // namespace game
