/*
 * Asks the player whether the current opponent may become a friend, and on acceptance adds that
 * opponent through the session. The account added is GameManager.opponentPlayFabID, not the id
 * stored when the dialog was shown.
 */
#include "game/menu/photon_chat_listener2.h"

#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/online/play_fab_manager.h"

namespace game {

// Sets the height to a fixed 260 instead of subtracting from it, so repeated calls leave the menu
// the same.
void hideAddFriendButton() {
    GameManager& gm = GameManager::Instance();
    if (gm.friendButtonMenu) gm.friendButtonMenu->setActive(false);
    if (gm.smallMenu)
        if (auto* r = gm.smallMenu->getComponent<engine::RectTransform>()) r->sizeDelta.y = 260;
}

void PhotonChatListener2::showInvitationDialog(const std::string&, const std::string& id,
                                               const std::string& room) {
    showButtons(true);
    senderID = id;
    roomName = room;
    type = "invited";
    setMessage(GameManager::Instance().nameOpponent + " want to add you to Friends");
    play("InvitationDialogShow");
}

// Closes the dialog without waiting for the backend; the add-friend button goes only once the
// answer reports success.
void PhotonChatListener2::accept() {
    GameManager& gm = GameManager::Instance();
    if (PlayFabManager* session = gm.playfabManager.get()) {
        if (gm.opponentPlayFabID.empty())
            engine::log().warn("friend request not accepted: the opponent is not known");
        else
            session->addFriend(gm.opponentPlayFabID, [](bool added) {
                if (added) hideAddFriendButton();
            });
    }
    play("InvitationDialogHide");
}

void PhotonChatListener2::hideDialog(const std::string&) {
    play("InvitationDialogHide");
}

}  // namespace game
