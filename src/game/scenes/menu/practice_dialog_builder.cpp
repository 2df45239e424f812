/*
 * Builds the practice dialog, hidden, with one button for each of three levels and a Cancel
 * button. It attaches no listeners: the level buttons come back in an array ordered by level, so
 * whoever wires them can derive the level from the index.
 */
#include "game/scenes/menu/practice_dialog_builder.h"

#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;

PracticeDialogParts buildPracticeDialog(engine::Scene& s, GameObject& root) {
    GameObject& dialog = s.createObject("PracticeDialog", &root);
    dialog.addComponent<engine::RectTransform>().stretch();
    fill(s, "Dim", dialog, {0, 0, 0, 0.6f}, true);
    GameObject& panel = ui(s, "Panel", dialog, {0.5f, 0.5f}, {0, 0}, {680, 460});
    picture(panel, "panel", true);
    auto& title = text(ui(s, "Title", panel, {0.5f, 1}, {0, -50}, {640, 50}), "Practice", 40);
    title.bold = true;
    title.color = {1, 0.86f, 0.3f, 1};
    text(ui(s, "Note", panel, {0.5f, 1}, {0, -100}, {640, 40}), "Play a frame against the computer", 26);
    // Captions and button pictures are parallel arrays, indexed like the levels.
    const char* names[3] = {"Level 1 - Easy", "Level 2 - Good", "Level 3 - Strong"};
    const char* colours[3] = {"button_green", "button_blue", "button_red"};
    std::array<engine::Button*, 3> levels{};
    // Index i is level i + 1: levels[0] is "PracticeLevel1". The heights come out as 60, -20 and
    // -100, leaving 12 units between buttons 68 high.
    for (int i = 0; i < 3; ++i)
        levels[i] = &labelButton(s, "PracticeLevel" + std::to_string(i + 1), panel, {0.5f, 0.5f},
                                 {0, 60.0f - 80.0f * i}, {420, 68}, colours[i], names[i], 30);
    engine::Button& close =
        labelButton(s, "ClosePractice", panel, {0.5f, 0}, {0, 50}, {220, 64}, "button_grey", "Cancel", 28);
    dialog.setActive(false);
    return {dialog, levels, close};
}

}  // namespace game::scenes
