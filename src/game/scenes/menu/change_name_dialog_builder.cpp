/*
 * Builds the nickname dialog as a hidden subtree of the given root: a screen-wide dimming layer,
 * then a panel that holds the title, the entry field, the note and the two buttons. No listeners
 * are attached here; the function hands back references to the pieces, and the dialog stays
 * inactive until something activates it.
 */
#include "game/scenes/menu/change_name_dialog_builder.h"

#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/login_splash/login_widgets.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;

ChangeNameDialogParts buildChangeNameDialog(engine::Scene& s, GameObject& root) {
    GameObject& dialog = s.createObject("ChangeNameDialog", &root);
    dialog.addComponent<engine::RectTransform>().stretch();
    // The dimming layer keeps the menu's buttons beneath from taking the touches.
    fill(s, "Dim", dialog, {0, 0, 0, 0.6f}, true);
    GameObject& panel = ui(s, "Panel", dialog, {0.5f, 0.5f}, {0, 0}, {640, 380});
    picture(panel, "panel", true);
    auto& title = text(ui(s, "Title", panel, {0.5f, 1}, {0, -50}, {600, 50}), "Change nickname", 38);
    title.bold = true;
    title.color = {1, 0.86f, 0.3f, 1};
    GameObject& input = loginInput(s, panel, "InputNewName", "New nickname", {0, 40});
    // The field takes a name of any length: only an empty one is refused.
    input.getComponent<engine::InputField>()->characterLimit = 0;
    GameObject& tooShort = dialogNote(s, panel, "TooShortText", "The nickname is too short", {0, -30});
    // The two buttons stand 260 apart and are 220 wide, which leaves a gap of 40 between them.
    engine::Button& confirm = labelButton(s, "ChangeNameButton", panel, {0.5f, 0}, {-130, 70}, {220, 76},
                                          "button_green", "Change", 30);
    engine::Button& close = labelButton(s, "CloseChangeName", panel, {0.5f, 0}, {130, 70}, {220, 76},
                                        "button_grey", "Cancel", 30);
    dialog.setActive(false);
    // The order must follow the struct's fields: input and tooShort share a type, as do confirm
    // and close, so a swapped pair would still compile.
    return {dialog, input, tooShort, confirm, close};
}

}  // namespace game::scenes
