/*
 * Builds the not-enough-coins dialog as a hidden child of the given root, complete with its own
 * closing behaviour. The caller gets back just the dialog object and shows it by activating it;
 * the OK button deactivates it again, so the same object can be shown repeatedly.
 */
#include "game/scenes/menu/coins_dialog_builder.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;

CoinsDialogParts buildCoinsDialog(engine::Scene& s, GameObject& root) {
    GameObject& dialog = s.createObject("NotEnoughCoinsDialog", &root);
    dialog.addComponent<engine::RectTransform>().stretch();
    // The dimming layer catches the touches meant for the table list beneath.
    fill(s, "Dim", dialog, {0, 0, 0, 0.6f}, true);
    GameObject& panel = ui(s, "Panel", dialog, {0.5f, 0.5f}, {0, 0}, {560, 300});
    picture(panel, "panel", true);
    auto& title = text(ui(s, "Title", panel, {0.5f, 1}, {0, -50}, {520, 50}), "Not enough coins", 38);
    title.bold = true;
    title.color = {1, 0.86f, 0.3f, 1};
    text(ui(s, "Note", panel, {0.5f, 0.5f}, {0, 10}, {500, 70}), "You need more coins to play at this table.",
         24);
    engine::Button& ok =
        labelButton(s, "Close", panel, {0.5f, 0}, {0, 60}, {200, 70}, "button_green", "OK", 30);
    // The listener keeps a Ref and tests it before use, so a click that finds the dialog gone does
    // nothing.
    ok.addListener([ref = engine::Ref<GameObject>(&dialog)] {
        if (ref) ref->setActive(false);
    });
    dialog.setActive(false);
    return {dialog};
}

}  // namespace game::scenes
