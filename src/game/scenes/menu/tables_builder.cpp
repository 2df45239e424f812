/*
 * Lays out the table choices as two rows of buttons and returns pointers to them. buildTables
 * walks kTableChoices once; each entry gives a button its number, fee and cloth picture and,
 * through rulesOf, the line about its rules. The back button is returned for the caller to wire.
 */
#include "game/scenes/menu/tables_builder.h"

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/art/game_art.h"
#include "game/core/number_text.h"
#include "game/menu/selected_tablu_button_clicked.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vec2;

namespace {
const char* rulesOf(int table) {
    // The limits are tested from the highest down and the first match wins: table 5 fails >= 7 and
    // stops at >= 4. Testing >= 2 first would hide the stricter lines.
    if (table >= 7) return "Every pocket called, aim line only";
    if (table >= 4) return "Every pocket called";
    if (table >= 2) return "Call the 8-ball's pocket";
    return "Guide lines shown";
}
}  // namespace

TablesParts buildTables(engine::Scene& s, GameObject& root) {
    GameObject& canvas = ui(s, "TablesCanvas", root, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    GameObject& heading = ui(s, "Heading", canvas, {0.5f, 1}, {0, -60}, {800, 60});
    auto& h = text(heading, "Choose a table", 44);
    h.bold = true;
    h.color = {1, 0.86f, 0.3f, 1};
    engine::Button& back =
        labelButton(s, "BackToMenu", canvas, {0, 0}, {100, 50}, {150, 64}, "button_grey", "Back", 28);
    std::vector<GameObject*> buttons;
    const Vec2 size{280, 230};
    for (std::size_t i = 0; i < kTableChoices.size(); ++i) {
        const TableChoice c = kTableChoices[i];
        const bool firstRow = i < 4;
        // The first row is centred for four buttons, the second for three: i = 0 gives x -450, i =
        // 5 gives 0. `i - 4` is unsigned and would wrap for i below 4, so it is computed only for
        // the second row.
        const float column = firstRow ? static_cast<float>(i) - 1.5f : static_cast<float>(i - 4) - 1.0f;
        const Vec2 pos{column * 300.0f, firstRow ? 95.0f : -160.0f};
        const std::string n = std::to_string(c.tableNumber);
        GameObject& b = ui(s, "TableButton" + n, canvas, {0.5f, 0.5f}, pos, size);
        picture(b, "panel", true);
        b.addComponent<engine::Button>();
        auto& choice = b.addComponent<SelectedTabluButtonClicked>();
        choice.tableNumber = c.tableNumber;
        choice.fee = c.fee;
        picture(ui(s, "Cloth", b, {0.5f, 1}, {0, -68}, {240, 120}), clothSpriteName(c.tableNumber));
        auto& name = text(ui(s, "Name", b, {0.5f, 0}, {0, 78}, {260, 32}), "Table " + n, 26);
        name.bold = true;
        GameObject& fee = ui(s, "Fee", b, {0.5f, 0}, {12, 46}, {200, 30});
        text(fee, formatCoins(c.fee), 24).color = {1, 0.86f, 0.3f, 1};
        picture(ui(s, "Coin", b, {0.5f, 0}, {-60, 46}, {26, 26}), "coin");
        text(ui(s, "Rules", b, {0.5f, 0}, {0, 18}, {270, 24}), rulesOf(c.tableNumber), 16).color = {
            0.8f, 0.88f, 0.85f, 1};
        buttons.push_back(&b);
    }
    return {canvas, back, std::move(buttons)};
}

}  // namespace game::scenes
