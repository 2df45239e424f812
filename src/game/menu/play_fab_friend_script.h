// PlayFabFriendScript: what a backend friend's entry in the friends list knows of that friend — the
// account id and the status mark (a coloured picture and a word). The friends list fills and updates it;
// main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class PlayFabFriendScript : public engine::Component {
public:
    std::string playfabID;
    engine::Ref<engine::GameObject> statusIndicator;
    engine::Ref<engine::GameObject> statusIndicatorText;
};

// The search field's component of the friends list: no fields and no behaviour of its own, the field
// calls FacebookFriendsMenu::FilterFriends.
class FriendsFilteringScript : public engine::Component {};

}  // namespace game
