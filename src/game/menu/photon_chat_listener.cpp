/*
 * Carries one stage of the invitation exchange from the message that opened the dialog to the
 * reply the player's tap sends. showInvitationDialog stores the sender, the room and the stage in
 * type, and hideDialog reads them back to choose the reply, so a question must have been shown
 * before an answer means anything. The coins are compared with the stake only when the player
 * answers. Replies and room joins go through the PlayFabManager held by GameManager; without one
 * the dialog still closes.
 */
#include "game/menu/photon_chat_listener.h"

#include "engine/animation/animator.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/menu/set_my_data.h"
#include "game/online/invitation_message.h"
#include "game/online/play_fab_manager.h"

namespace game {

namespace {
void setText(const engine::Ref<engine::GameObject>& o, const std::string& text) {
    if (o)
        if (auto* t = o->getComponent<engine::Text>()) t->text = text;
}
void setShown(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (o) o->setActive(shown);
}
}  // namespace

void InvitationDialogBase::awake() {
    animator = gameObject().getComponent<engine::Animator>();
    GameManager::Instance().invitationDialog = &gameObject();
}

void InvitationDialogBase::showButtons(bool answer) {
    setShown(rejectButton, answer);
    setShown(acceptButton, answer);
    setShown(okButton, !answer);
}

void InvitationDialogBase::setMessage(const std::string& message) {
    setText(text, message);
}

void InvitationDialogBase::play(const char* clip) {
    if (animator) animator->play(clip);
}

void PhotonChatListener::showInvitationDialog(int kind, const std::string& name, const std::string& id,
                                              const std::string& room) {
    if (kind < 0 || kind > 2) return;
    setText(payoutCoinsText, std::to_string(GameManager::Instance().payoutCoins));
    // Kind 1 only informs, so it shows the OK button alone and leaves senderID, roomName and type
    // as they were.
    showButtons(kind != 1);
    if (kind == 0) {
        type = "invited";
        setMessage(name + " invited you to game");
    } else if (kind == 1) {
        setMessage(name + " can't play right now");
    } else {
        type = "accepted";
        setMessage(name + " accepted your invitation");
    }
    if (kind != 1) {
        senderID = id;
        roomName = room;
    }
    play("InvitationDialogShow");
}

void PhotonChatListener::hideDialog(const std::string& a) {
    GameManager& gm = GameManager::Instance();
    PlayFabManager* session = gm.playfabManager.get();
    // Having exactly the stake is enough. A player who accepts with fewer coins is handled as
    // refusing: the other side gets Reject or Stop, and the not-enough-coins dialog opens here.
    const bool enoughCoins = gm.coinsCount >= gm.payoutCoins;
    auto answer = [&](InvitationKind kind) {
        if (session) session->sendInvitation(senderID, {kind, roomName, gm.nameMy, 0, 0});
    };
    auto openMatching = [&] {
        if (!matchPlayersCanvas) return;
        if (auto* entry = matchPlayersCanvas->getComponent<SetMyData>()) {
            entry->MatchPlayer();
            entry->setBackButton(false);
        }
    };
    const bool accepted = a == "accepted";
    const bool rejected = a == "rejected";
    if ((type == "invited" || type == "accepted") && (accepted || rejected)) {
        const bool invited = type == "invited";
        if (accepted && enoughCoins) {
            // The reply depends on the stage: an invited player sends Accept or Reject, while the
            // player whose invitation was accepted sends Start or Stop.
            answer(invited ? InvitationKind::Accept : InvitationKind::Start);
            gm.offlineMode = false;
            if (invited) {
                // The flag tells the two sides apart: true for the invited player, false for the
                // one who sent the invitation.
                if (session) session->joinInvitationRoom(roomName, true);
                openMatching();
            } else {
                openMatching();
                if (session) session->joinInvitationRoom(roomName, false);
            }
        } else {
            answer(invited ? InvitationKind::Reject : InvitationKind::Stop);
            if (accepted && gm.dialog) gm.dialog->setActive(true);
        }
        if (!session) engine::log().warn("invitation answer not sent: no online session");
    }
    play("InvitationDialogHide");
}

}  // namespace game
