/*
 * Joins the phrase dialog and two speech bubbles to a WinnerControllerScript on a separate
 * ChatPanel object, then lets the HUD's chat button call it. The HUD comes first, as its canvas is
 * the parent and its button takes the listener.
 */
#include "game/scenes/table/quick_chat_builder.h"

#include "engine/core/ref.h"
#include "game/match/winner_controller_script.h"
#include "game/scenes/chat_dialog_builder.h"

namespace game::scenes {

using engine::GameObject;

QuickChatParts buildQuickChat(engine::Scene& s, const HudParts& hud) {
    GameObject& canvas = hud.canvas;
    // Quick chat: the phrase dialog, its list, the button template and the two speech bubbles.
    const ChatDialogParts dialog = buildChatDialog(s, canvas);
    // The bubbles mirror each other: 200 units inwards from the left and right top corners, 110
    // down.
    GameObject& myBubble = speechBubble(s, "MyMessageBubble", canvas, {0, 1}, {200, -110});
    GameObject& oppoBubble = speechBubble(s, "OppoMessageBubble", canvas, {1, 1}, {-200, -110});
    GameObject& chatPanel = s.createObject("ChatPanel", &canvas);
    auto& chat = chatPanel.addComponent<WinnerControllerScript>();
    chat.isGameScene = true;
    // These point at the scene's objects, not at the local `dialog` struct, so they outlive this
    // function.
    chat.ChatMessagesObject = &dialog.dialog;
    chat.ChatMessagesList = &dialog.list;
    chat.ChatMessageButtonTemplate = &dialog.phraseTemplate;
    chat.myMessageBubble = &myBubble;
    chat.oppoMessageBubble = &oppoBubble;
    hud.chatTap.addListener([ref = engine::Ref<WinnerControllerScript>(&chat)] {
        if (ref) ref->sendMessageButton();
    });
    return {dialog.dialog, myBubble, oppoBubble, chatPanel};
}

}  // namespace game::scenes
