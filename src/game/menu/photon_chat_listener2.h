// PhotonChatListener2: the table's friend-request dialog. The table shows it when the opponent asks for
// friendship during the match (match event 192); accepting adds the opponent as a friend on the backend.
// Registers its scene object as GameManager.invitationDialog when created. Main thread only.
#pragma once

#include <string>

#include "game/menu/photon_chat_listener.h"

namespace game {

class PhotonChatListener2 : public InvitationDialogBase {
public:
    // Always names the current opponent (GameManager.nameOpponent); the arguments are stored only.
    void showInvitationDialog(const std::string& name, const std::string& id, const std::string& room);
    void accept();
    void hideDialog(const std::string& a);
};

// The in-match menu's outcome once the opponent is a friend: no add-friend button, the shorter menu.
void hideAddFriendButton();

}  // namespace game
