// The table's small in-match menu: PlayFabAddFriend shows and hides it, asks the opponent for friendship
// (match event 192) while adding them on the backend, and leaves the game; CheckIfPlayerIsFriend, when
// the table is created, registers the menu and drops the add-friend button offline or when the opponent
// is already a friend. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class PlayFabAddFriend : public engine::Component {
public:
    engine::Ref<engine::GameObject> menuObject;

    void AddFriend();
    void showMenu();
    void hideMenu();
    void LeaveGame();

private:
    void play(const char* clip);
};

class CheckIfPlayerIsFriend : public engine::Component {
public:
    engine::Ref<engine::GameObject> AddFriendButton;
    engine::Ref<engine::GameObject> mainObject;

    // Once the scene has set the fields, before the first frame.
    void start() override;
};

}  // namespace game
