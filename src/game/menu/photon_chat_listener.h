// PhotonChatListener: the menu's game-invitation dialog. The session manager shows it when a friend
// invites this player, accepts this player's invitation or cannot play; its buttons answer over the chat
// service and, once both agree, move both players into the invitation's room. Registers its scene
// object as GameManager.invitationDialog when created. Main thread only; the dialog is shown and hidden
// through its animator ("InvitationDialogShow", "InvitationDialogHide").
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Animator;
}

namespace game {

// The dialog's fields and its show step, shared by the menu's and the table's dialog.
class InvitationDialogBase : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    engine::Ref<engine::Animator> animator;
    ObjectRef text;
    std::string senderID;
    std::string roomName;
    std::string type;
    ObjectRef okButton;
    ObjectRef rejectButton;
    ObjectRef acceptButton;
    ObjectRef matchPlayersCanvas;
    ObjectRef friendsCanvas;
    ObjectRef menuCanvas;
    ObjectRef gameTitle;

    void awake() override;

protected:
    void showButtons(bool answer);
    void setMessage(const std::string& message);
    void play(const char* clip);
};

class PhotonChatListener : public InvitationDialogBase {
public:
    ObjectRef payoutCoinsText;

    // type 0: `name` invites this player; 1: `name` cannot play; 2: `name` accepted this player's
    // invitation. Any other type does nothing.
    void showInvitationDialog(int type, const std::string& name, const std::string& id,
                              const std::string& room);
    // "accepted" or "rejected" from the answer buttons; anything else only closes the dialog.
    void hideDialog(const std::string& a);
};

}  // namespace game
