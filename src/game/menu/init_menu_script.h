// InitMenuScript: the main menu of "Menu". When created it registers the menu's objects in
// GameManager (the not-enough-coins dialog, the table list, the matching screen and its back button,
// the coin counters) and shows the player's name, avatar and coins. Its operations switch between the
// menu and the table list, start an offline frame, and start the random-opponent search at a table.
// The table buttons (SelectedTabluButtonClicked) call it through GameManager.initMenuScript.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace brimvale::platform {
class RewardedVideoService;
enum class ShowResult;
}  // namespace brimvale::platform

namespace game {

class MatchSession;

class InitMenuScript : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef playerName;
    ObjectRef videoRewardText;
    ObjectRef playerAvatar;
    ObjectRef fbFriendsMenu;
    ObjectRef matchPlayer;
    ObjectRef backButtonMatchPlayers;
    ObjectRef MatchPlayersCanvas;
    ObjectRef menuCanvas;
    ObjectRef tablesCanvas;
    ObjectRef gameTitle;
    ObjectRef changeDialog;
    ObjectRef inputNewName;
    ObjectRef tooShortText;
    ObjectRef coinsText;
    ObjectRef coinsTextShop;
    ObjectRef coinsTab;
    ObjectRef dialog;

    // Given by the scene builder: the session manager the online entries go through.
    MatchSession* session = nullptr;
    // Given by the scene builder: the rewarded videos of the video button (may be null: no videos).
    brimvale::platform::RewardedVideoService* rewardedVideos = nullptr;

    void awake() override;

    void backToMenuFromTableSelect();
    void showSelectTableScene(bool challengeFriend);
    void playOffline();
    void startQuickGame();
    void startQuickGameTableNumer(int tableNumer, int fee);
    void setTableNumber();
    // The random-opponent search at GameManager.tableNumber: the matching screen restarts with its
    // back button shown, then the session's random join.
    void startRandomGame();

    // The menu's advertising (init_menu_script_ads.cpp): an ad when the shop or the friends screen
    // opens, and the video button's rewarded video, whose finished showing the server credits.
    void showAdStore();
    void showFacebookFriends();
    void ShowRewardedAd();
    void HandleShowResult(brimvale::platform::ShowResult result);
};

}  // namespace game
