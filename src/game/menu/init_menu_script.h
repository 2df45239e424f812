// InitMenuScript: the main menu of "Menu". When created it registers the menu's objects in
// GameManager (the not-enough-coins dialog, the table list, the matching screen and its back button,
// the coin counters) and shows the player's name, avatar and coins. Its operations switch between the
// menu and the table list, start an offline frame or a practice frame against the computer, start the
// random-opponent search at a table, change the nickname and switch to another account.
// The table buttons (SelectedTabluButtonClicked) call it through GameManager.initMenuScript.
// Main thread only; switchUser leaves the scene, so call nothing of the menu after it.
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
    // The practice frame's level chooser.
    ObjectRef practiceDialog;

    // Given by the scene builder: the session manager the online entries go through.
    MatchSession* session = nullptr;
    // Given by the scene builder: the rewarded videos of the video button (may be null: no videos).
    brimvale::platform::RewardedVideoService* rewardedVideos = nullptr;

    void awake() override;

    void backToMenuFromTableSelect();
    void showSelectTableScene(bool challengeFriend);
    void playOffline();
    // Practice against the computer: the chooser of its level, and the frame at `level` 1..3 (the
    // player breaks as Player 1, the computer plays Player 2).
    void showPracticeDialog();
    void playPractice(int level);
    void switchUser();
    void showChangeDialog();
    void changeUserName();
    void startQuickGame();
    void startQuickGameTableNumer(int tableNumer, int fee);
    void setTableNumber();
    // The buttons whose ads the ads interface shows: the shop (a house ad when
    // StaticStrings::showAdOnStoreScene is set), the friends list (the same with showAdOnFriendsScene,
    // then the list), and the rewarded video (StaticStrings::rewardForVideoAd coins once watched).
    void showAdStore();
    void showFacebookFriends();
    void ShowRewardedAd();
    // The random-opponent search at GameManager.tableNumber: the matching screen restarts with its
    // back button shown, then the session's random join.
    void startRandomGame();

    // The rewarded video's ending (init_menu_script_ads.cpp): a finished showing the server credits.
    void HandleShowResult(brimvale::platform::ShowResult result);
};

}  // namespace game
