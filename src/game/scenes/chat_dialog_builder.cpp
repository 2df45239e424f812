/*
 * Assembles the quick-chat dialog and the speech bubbles from the shared UI helpers. The dialog is
 * never deactivated here: it is created outside the canvas, and its two animation clips slide it
 * in and out. The phrase template and the bubbles, in contrast, are hidden by being inactive.
 */
#include "game/scenes/chat_dialog_builder.h"

#include "engine/animation/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vec2;

ChatDialogParts buildChatDialog(engine::Scene& s, GameObject& canvas) {
    // Offsets from the canvas's bottom-right corner. At x = 400 a dialog 360 wide lies wholly past
    // the right edge; widening it means moving this point too.
    const Vec2 dialogShown{-260, 260}, dialogHidden{400, 260};
    GameObject& chatDialog = ui(s, "ChatMessages", canvas, {1, 0}, dialogHidden, {360, 420});
    picture(chatDialog, "panel", true).color = {1, 1, 1, 0.95f};
    {
        auto& a = chatDialog.addComponent<engine::Animator>();
        engine::AnimationClip show("showMessagesDialog"), hide("hideMessageDialog");
        // The clips mirror each other: both cover the 660 units between the two points in 0.2
        // seconds, and each starts where the other ends, so the dialog does not jump.
        show.track("", engine::AnimProperty::AnchoredPosition).key(0, dialogHidden).key(0.2f, dialogShown);
        hide.track("", engine::AnimProperty::AnchoredPosition).key(0, dialogShown).key(0.2f, dialogHidden);
        // The clips are moved from here, so further tracks have to be added above.
        a.addClip(std::move(show));
        a.addClip(std::move(hide));
    }
    GameObject& chatList = ui(s, "ChatMessagesList", chatDialog, {0.5f, 0.5f}, {0, 0}, {340, 400});
    GameObject& phraseTemplate = ui(s, "ChatMessageButtonTemplate", chatList, {0.5f, 1}, {0, -20}, {320, 36});
    picture(phraseTemplate, "button_grey", true);
    phraseTemplate.addComponent<engine::Button>();
    text(ui(s, "Text", phraseTemplate, {0.5f, 0.5f}, {0, 0}, {300, 32}), "", 20);
    phraseTemplate.setActive(false);
    // Filled by position, and the three fields share one type: a swapped pair would still compile.
    return {chatDialog, chatList, phraseTemplate};
}

GameObject& speechBubble(engine::Scene& s, const std::string& name, GameObject& canvas, Vec2 anchor,
                         Vec2 pos) {
    GameObject& b = ui(s, name, canvas, anchor, pos, {260, 56});
    picture(b, "message_bubble", true);
    text(ui(s, "Text", b, {0.5f, 0.5f}, {0, 7}, {240, 44}), "", 20).color = {0.12f, 0.12f, 0.14f, 1};
    b.setActive(false);
    return b;
}

}  // namespace game::scenes
