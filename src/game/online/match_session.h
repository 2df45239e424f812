// MatchSession: the session manager's operations that the menu, the matching screen and the winner
// screen call — the nickname, the end of the session for another account, the random join, the match's result
// and the share reward (the server keeps the coins and changes them only for such reasons), the counters, the
// ready flag, the room owner, the room's players, leaving it, and a friend's challenge. The screens reach the
// realtime and backend clients only through it. The session manager implements it; the scene builders hand it
// to the screens (ScreenServices). Main thread only; an implementation may answer later through the
// notifications it already has.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace game {

class MatchSession {
public:
    virtual ~MatchSession() = default;
    // Stores `nickname` in this player's record ("PlayerName", public) after the display name has been
    // set to the player id, then in the stored preferences and GameManager.nameMy; `onStored` runs only
    // then. A failure of either request is logged and nothing local changes.
    virtual void changeNickname(const std::string& nickname, std::function<void()> onStored) = 0;
    // Ends this login for good, for another account: the long-lived session objects go, the realtime
    // service is disconnected, the server session is ended and the stored login deleted, so the next
    // start shows the login canvas. The caller resets GameManager and loads "LoginSplash".
    virtual void switchAccount() = 0;
    // Random join for GameManager.tableNumber ("tbl", "isAvailable"); a room is created on failure.
    virtual void JoinRoomAndStartGame() = 0;
    // Reports the frame's winner (this player when `won`); the server pays the pot once both players'
    // reports agree, and the counters show its balance. Nothing offline.
    virtual void reportMatchResult(bool won) = 0;
    // Pays this player's entry fee of the room's next match: a rematch at the same table is a match of
    // its own, with its own stake and pot. Nothing offline.
    virtual void payEntryFee() = 0;
    // Asks the server for the reward of a shared win (`reference` names the share); nothing offline.
    virtual void claimShareReward(const std::string& reference) = 0;
    // Asks the server for the reward of a rewarded video watched to the end; nothing offline.
    virtual void claimAdReward() = 0;
    virtual void updateCoinsTextMenu() = 0;
    virtual void updateCoinsTextShop() = 0;
    // This device's matching count-down has ended (imReady); cleared when matching is cancelled.
    virtual void setImReady(bool ready) = 0;
    // Clears the session's own roomOwner (GameManager.roomOwner is the caller's).
    virtual void clearRoomOwner() = 0;
    // Players in the current room, this one included; 0 outside a room.
    virtual std::size_t playerCount() const = 0;
    virtual void leaveRoom() = 0;
    // Sends the challenge "<fee>;<table>" to the friend with backend id `friendId`.
    virtual void challengeFriend(const std::string& friendId, const std::string& message) = 0;
};

}  // namespace game
