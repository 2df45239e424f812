#include "game/scenes/table/quick_chat_builder.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/match/winner_controller_script.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vec2;

QuickChatParts buildQuickChat(engine::Scene& s, const HudParts& hud) {
    GameObject& canvas = hud.canvas;
    // Quick chat: the phrase dialog, its list, the button template and the two speech bubbles.
    // The phrase dialog waits off the screen's right edge, so that it catches no touch until shown.
    const Vec2 dialogShown{-260, 260}, dialogHidden{400, 260};
    GameObject& chatDialog = ui(s, "ChatMessages", canvas, {1, 0}, dialogHidden, {360, 420});
    picture(chatDialog, "panel", true).color = {1, 1, 1, 0.95f};
    {
        auto& a = chatDialog.addComponent<engine::Animator>();
        engine::AnimationClip show("showMessagesDialog"), hide("hideMessageDialog");
        show.track("", engine::AnimProperty::AnchoredPosition).key(0, dialogHidden).key(0.2f, dialogShown);
        hide.track("", engine::AnimProperty::AnchoredPosition).key(0, dialogShown).key(0.2f, dialogHidden);
        a.addClip(std::move(show));
        a.addClip(std::move(hide));
    }
    GameObject& chatList = ui(s, "ChatMessagesList", chatDialog, {0.5f, 0.5f}, {0, 0}, {340, 400});
    GameObject& phraseTemplate = ui(s, "ChatMessageButtonTemplate", chatList, {0.5f, 1}, {0, -20}, {320, 36});
    picture(phraseTemplate, "button_grey", true);
    phraseTemplate.addComponent<engine::Button>();
    text(ui(s, "Text", phraseTemplate, {0.5f, 0.5f}, {0, 0}, {300, 32}), "", 20);
    phraseTemplate.setActive(false);
    auto bubbleOf = [&](const std::string& name, Vec2 anchor, Vec2 pos) -> GameObject& {
        GameObject& b = ui(s, name, canvas, anchor, pos, {260, 56});
        picture(b, "message_bubble", true);
        text(ui(s, "Text", b, {0.5f, 0.5f}, {0, 7}, {240, 44}), "", 20).color = {0.12f, 0.12f, 0.14f, 1};
        b.setActive(false);
        return b;
    };
    GameObject& myBubble = bubbleOf("MyMessageBubble", {0, 1}, {200, -110});
    GameObject& oppoBubble = bubbleOf("OppoMessageBubble", {1, 1}, {-200, -110});
    GameObject& chatPanel = s.createObject("ChatPanel", &canvas);
    auto& chat = chatPanel.addComponent<WinnerControllerScript>();
    chat.isGameScene = true;
    chat.ChatMessagesObject = &chatDialog;
    chat.ChatMessagesList = &chatList;
    chat.ChatMessageButtonTemplate = &phraseTemplate;
    chat.myMessageBubble = &myBubble;
    chat.oppoMessageBubble = &oppoBubble;
    hud.chatTap.addListener([ref = engine::Ref<WinnerControllerScript>(&chat)] {
        if (ref) ref->sendMessageButton();
    });
    return {chatDialog, myBubble, oppoBubble, chatPanel};
}

}  // namespace game::scenes
