// FacebookFriendsMenu: the menu's friends screen — the backend friends with nickname, picture and online
// status (challenge, remove), the social network's friends who do not play yet (invite, with a reward),
// and the name filter. The session manager builds it (addPlayFabFriends, updateName, showFriends) and
// feeds it status changes (updateFriendStatus); InitMenuScript registers it as
// GameManager.facebookFriendsMenu.
// Main thread only. Entries are copies of the two templates; they are destroyed by hideFriends, never
// from one of their own button handlers (those only hide).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
}

namespace game {

class PlayFabManager;

class FacebookFriendsMenu : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef list;
    ObjectRef friendTemplate;
    ObjectRef friendTemplate2;
    ObjectRef friendsMenu;
    ObjectRef mainMenu;
    ObjectRef filterInputField;
    engine::Ref<PlayFabManager> playFabManager;
    ObjectRef confirmDialog;
    ObjectRef confirmDialogText;
    ObjectRef confirmDialogButton;
    std::vector<ObjectRef> friendsObjects;

    void start() override;

    void addPlayFabFriends(const std::vector<std::string>& playfabIDs,
                           const std::vector<std::string>& playfabFBName,
                           const std::vector<std::string>& playfabFBID);
    void updateName(int i, const std::string& text, const std::string& id);
    void updateFriendStatus(int status, const std::string& id);
    void showFriends(const std::vector<std::string>& friendsNames, const std::vector<std::string>& friendsIDs,
                     const std::vector<std::string>& friendsAvatars);
    void showFriends() {}
    void AddFacebookFriend(const std::string& friendsNames, const std::string& friendsIDs,
                           const std::string& friendsAvatars);
    void getFriendImageUrl(const std::string& id, engine::Image* image, engine::GameObject* imobject);
    void loadImage(const std::string& url, engine::Image* image);
    void RemoveFriend(const std::string& id, const std::string& name, engine::GameObject* friendEntry);
    void removeFriendRequest(const std::string& id, engine::GameObject* friendEntry);
    void hideFriends();
    void FilterFriends();
    void InviteFriend(const std::string& i);
    void ChallengeFriend(const std::string& id);

private:
    engine::GameObject& makeEntry(const engine::GameObject& templ);
    void scrollToTop();
    PlayFabManager* session();
};

}  // namespace game
