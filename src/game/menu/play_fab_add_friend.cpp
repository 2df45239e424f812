/*
 * Runs the in-match menu and keeps its add-friend button in step with the friendship state.
 * CheckIfPlayerIsFriend::start publishes the menu and button in GameManager, and
 * hideAddFriendButton later works through those references, whichever callback reaches it first.
 * Backend answers arrive through callbacks that hold no pointer to these components.
 */
#include "game/menu/play_fab_add_friend.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "game/core/game_manager.h"
#include "game/match/match_room.h"
#include "game/menu/photon_chat_listener2.h"
#include "game/online/play_fab_manager.h"
#include "game/table/cue_controller.h"

namespace game {

namespace bp = brimvale::platform;

void PlayFabAddFriend::play(const char* clip) {
    if (!menuObject) return;
    if (auto* animator = menuObject->getComponent<engine::Animator>()) animator->play(clip);
}

void PlayFabAddFriend::showMenu() {
    play("ShowMenuAnimation");
}

void PlayFabAddFriend::hideMenu() {
    play("hideMenuAnimation");
}

void PlayFabAddFriend::AddFriend() {
    play("hideMenuAnimation");
    GameManager& gm = GameManager::Instance();
    if (gm.offlineMode) return;
    // The opponent is asked before the session is checked, so the request goes out in the match
    // even when the backend call below cannot be made.
    if (gm.matchRoom) gm.matchRoom->raise(MatchEvent::FriendRequest, std::int32_t{1});
    PlayFabManager* session = gm.playfabManager.get();
    if (!session || gm.opponentPlayFabID.empty()) {
        engine::log().warn("Error adding friend: no online session or no opponent");
        return;
    }
    session->addFriend(gm.opponentPlayFabID, [](bool added) {
        if (added) hideAddFriendButton();
    });
}

void PlayFabAddFriend::LeaveGame() {
    GameManager& gm = GameManager::Instance();
    engine::Engine::get().scenes().load("Menu");
    // From here on only GameManager and the session manager are used, none of this component's own
    // fields. resetAllData comes last, after the steps that read the room and the cue controller
    // from GameManager.
    if (gm.matchRoom) gm.matchRoom->setBackgroundTimeout(0.0f);
    if (auto* cue = gm.cueController.get()) cue->removeOnEventCall();
    currentSessionManager().leaveRoom();
    currentSessionManager().clearRoomOwner();
    gm.roomOwner = false;
    gm.resetAllData();
}

void CheckIfPlayerIsFriend::start() {
    GameManager& gm = GameManager::Instance();
    // Both references must be set before the offline branch, because hideAddFriendButton finds the
    // menu and the button through them.
    gm.smallMenu = mainObject;
    gm.friendButtonMenu = AddFriendButton;
    if (gm.offlineMode) {
        hideAddFriendButton();
        return;
    }
    PlayFabManager* session = gm.playfabManager.get();
    if (!session || !session->services.backend) {
        engine::log().warn("Playfab Error: no online session to ask whether the opponent is a friend");
        return;
    }
    // Copied, so the answer is compared with the opponent the question was asked about, even if
    // GameManager holds another id by then.
    const std::string opponent = gm.opponentPlayFabID;
    session->services.backend->getFriendsList(
        {true},
        [opponent](const bp::GetFriendsListResult& r) {
            const bool known = std::any_of(r.friends.begin(), r.friends.end(),
                                           [&](const bp::FriendInfo& f) { return f.playerId == opponent; });
            if (!known) return;
            engine::log().info("Already friends");
            hideAddFriendButton();
        },
        [](const bp::BackendError& e) { engine::log().warn("Playfab Error: {}", e.message); });
}

}  // namespace game
