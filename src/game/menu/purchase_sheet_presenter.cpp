/*
 * Builds the purchase sheet in the active scene and turns whatever happens to it into a single yes
 * or no. Both buttons and the SheetAnswer component on the root share one Answer, and the first of
 * them to call give uses it up. A tap therefore answers and then removes the sheet, while a sheet
 * removed without a tap answers false.
 */
#include "game/menu/purchase_sheet_presenter.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/scene_objects.h"

namespace game {

namespace {

// The person's one answer; a sheet removed before it (a scene load) answers "Cancel".
struct Answer {
    std::function<void(bool)> fn;
    void give(bool pay) {
        if (!fn) return;
        // The callback is moved out and cleared before it runs, so a second tap, or the sheet
        // being destroyed during the call, finds nothing left to call. The explicit nullptr is
        // needed because a moved-from std::function is not guaranteed to be empty.
        auto f = std::move(fn);
        fn = nullptr;
        f(pay);
    }
};

class SheetAnswer : public engine::Component {
public:
    std::shared_ptr<Answer> answer;
    // Runs after a tap too, but the answer has been given by then and give returns at once.
    void onDestroy() override {
        if (answer) answer->give(false);
    }
};

}  // namespace

void PurchaseSheetPresenter::show(const brimvale::platform::StoreProduct& product,
                                  std::function<void(bool pay)> answer) {
    using engine::GameObject;
    namespace sc = scenes;
    engine::Scene& s = engine_.scene();
    GameObject& root = s.createObject("PurchaseSheet");
    root.addComponent<engine::RectTransform>().stretch();
    // Over every screen of the game, below only the connection-lost dialog.
    root.addComponent<engine::Canvas>().sortingOrder = 5;
    auto state = std::make_shared<Answer>(Answer{std::move(answer)});
    root.addComponent<SheetAnswer>().answer = state;

    // The dimming layer keeps touches from the screen beneath while the sheet is up.
    sc::fill(s, "Dim", root, {0, 0, 0, 0.65f}, true);
    GameObject& panel = sc::ui(s, "Sheet", root, {0.5f, 0}, {0, 190}, {720, 360});
    sc::picture(panel, "panel", true);
    auto& store = sc::text(sc::ui(s, "Store", panel, {0.5f, 1}, {0, -40}, {660, 36}), "Local store", 26);
    store.color = {0.75f, 0.85f, 0.82f, 1};
    auto& title = sc::text(sc::ui(s, "Title", panel, {0.5f, 1}, {0, -100}, {660, 56}), product.title, 44);
    title.bold = true;
    auto& price = sc::text(sc::ui(s, "Price", panel, {0.5f, 1}, {0, -165}, {660, 50}),
                           product.localizedPriceString, 40);
    price.color = {1, 0.86f, 0.3f, 1};
    engine::Button& pay =
        sc::labelButton(s, "Pay", panel, {0.5f, 0}, {140, 70}, {240, 80}, "button_green", "Pay", 34);
    engine::Button& cancel =
        sc::labelButton(s, "Cancel", panel, {0.5f, 0}, {-140, 70}, {240, 80}, "button_grey", "Cancel", 34);
    const engine::Ref<GameObject> sheet(&root);
    auto answerWith = [state, sheet](bool paid) {
        return [state, sheet, paid] {
            // The answer must come before the destroy: the other way round, onDestroy could answer
            // false first and turn "Pay" into "Cancel". The sheet is tested afterwards because the
            // answer may itself have caused its removal.
            state->give(paid);
            if (sheet) sheet->scene().destroy(*sheet);
        };
    };
    pay.addListener(answerWith(true));
    cancel.addListener(answerWith(false));
}

}  // namespace game
