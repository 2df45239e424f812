/*
 * Runs the main menu through its buttons and checks where each leads: online search, friend
 * challenge, offline and practice play, nickname change and account switch. Choices travel through
 * the shared GameManager as table number, stake, offline flag and challenged friend, while calls
 * to the server end in a fake session that counts or lists them. Most tests first plant a stale or
 * unusual value there, so that they can tell whether the menu wrote it or left it alone. Panels
 * change at once on a click, but a new scene needs a frame.
 */
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/core/static_strings.h"
#include "game/menu/init_menu_script.h"
#include "game/menu/selected_tablu_button_clicked.h"
#include "game/scenes/screens_fixture.h"
#include "game/table/computer_player.h"

namespace game {
namespace {

struct MenuTest : testing::ScreensFixture {
    InitMenuScript& menu() { return *component<InitMenuScript>("InitMenu"); }
    // The coins and the name have to be in GameManager before the scene opens, because the menu
    // shows them as soon as it is there.
    void openMenuWith(int coins) {
        GameManager& gm = GameManager::Instance();
        gm.coinsCount = coins;
        gm.nameMy = "Ada";
        open("Menu");
    }
    // Goes the way a player does: open the dialog, fill the field, confirm. The outcome is left to
    // the caller, as the dialog may stay open, close or send the name.
    void enterNickname(const std::string& name) {
        click("ChangeNameShow");
        find("InputNewName")->getComponent<engine::InputField>()->setText(name);
        click("ChangeNameButton");
    }
};

TEST_F(MenuTest, TheMenuShowsTheNameAndTheCoinsWithBlankThousandsAndRegistersItsObjects) {
    openMenuWith(1234567);
    EXPECT_EQ(textOf("PlayerName"), "Ada");
    EXPECT_EQ(textOf("CoinsText"), "1 234 567");
    GameManager& gm = GameManager::Instance();
    // Other code reaches the menu's objects through these pointers, so they must point into the
    // scene that was just opened.
    EXPECT_EQ(gm.initMenuScript.get(), &menu());
    EXPECT_EQ(gm.dialog.get(), find("NotEnoughCoinsDialog"));
    EXPECT_EQ(gm.MatchPlayersCanvas.get(), find("MatchPlayersCanvas"));
    EXPECT_EQ(gm.backButtonMatchPlayers.get(), find("CancelMatching"));
    EXPECT_FALSE(active("TablesCanvas"));
    EXPECT_FALSE(active("MatchPlayersCanvas"));
}

TEST_F(MenuTest, PlayOnlineOpensTheTableListAndBackReturns) {
    // With no coins at all the list must still open; coins are tested only when a table is picked.
    openMenuWith(0);
    click("PlayOnline");
    EXPECT_TRUE(active("TablesCanvas"));
    EXPECT_FALSE(active("MenuCanvas"));
    EXPECT_FALSE(active("GameTitle"));
    click("BackToMenu");
    EXPECT_FALSE(active("TablesCanvas"));
    EXPECT_TRUE(active("MenuCanvas"));
    EXPECT_TRUE(active("GameTitle"));
}

TEST_F(MenuTest, ATableButtonStartsTheSearchWhenTheCoinsCoverTheFeeAndShowsTheDialogOtherwise) {
    struct Case {
        int coins;
        bool searches;
    };
    // Table 4's fee is 1000: equal coins may play.
    for (const Case c : {Case{1000, true}, Case{5000, true}, Case{999, false}, Case{0, false}}) {
        SCOPED_TRACE(c.coins);
        openMenuWith(c.coins);
        GameManager& gm = GameManager::Instance();
        // Values that table 4 would not set. After a refusal they must still be 9 and 1, which
        // shows that the coin test comes before the choice is stored.
        gm.tableNumber = 9;
        gm.payoutCoins = 1;
        // The session is shared by all the cases, so the count has to start again for each.
        session.joins = 0;
        click("PlayOnline");
        click("TableButton4");
        frames(1);
        EXPECT_EQ(active("NotEnoughCoinsDialog"), !c.searches);
        EXPECT_EQ(active("MatchPlayersCanvas"), c.searches);
        EXPECT_EQ(session.joins, c.searches ? 1 : 0);
        EXPECT_EQ(gm.tableNumber, c.searches ? 4 : 9);
        EXPECT_EQ(gm.payoutCoins, c.searches ? 1000 : 1);
        if (c.searches) {
            EXPECT_TRUE(active("CancelMatching")) << "the search starts with its back button shown";
            EXPECT_EQ(textOf("MyName"), "Ada");
        } else {
            // Also confirms that the dialog can be dismissed after a refusal.
            click("Close");
            EXPECT_FALSE(active("NotEnoughCoinsDialog"));
        }
    }
}

TEST_F(MenuTest, APlainPressOfPlayOnlineDropsAPendingChallenge) {
    openMenuWith(100000);
    GameManager& gm = GameManager::Instance();
    // Left over from an earlier invitation. If PlayOnline kept it, the table button would send a
    // challenge to F1 instead of joining a search.
    gm.inviteFriendActivated = true;
    gm.challengedFriendID = "F1";
    click("PlayOnline");
    EXPECT_FALSE(gm.inviteFriendActivated);
    click("TableButton2");
    EXPECT_EQ(session.joins, 1);
}

TEST_F(MenuTest, APendingChallengeWithTooFewCoinsOnlyShowsTheDialog) {
    openMenuWith(10);
    GameManager& gm = GameManager::Instance();
    // Opens the table list without pressing PlayOnline, which would drop the challenge that this
    // test needs.
    menu().showSelectTableScene(true);
    gm.inviteFriendActivated = true;
    click("TableButton3");
    EXPECT_TRUE(active("NotEnoughCoinsDialog"));
    // The challenge stays pending, so the player can still pick a cheaper table.
    EXPECT_TRUE(gm.inviteFriendActivated);
    EXPECT_EQ(session.joins, 0);
}

TEST_F(MenuTest, APendingChallengeSendsFeeAndTableAndReturnsToTheMenu) {
    openMenuWith(100000);
    GameManager& gm = GameManager::Instance();
    gm.inviteFriendActivated = true;
    gm.challengedFriendID = "F1";
    menu().showSelectTableScene(true);
    click("TableButton3");
    // The message holds the fee first and then the table, joined by a semicolon: table 3 costs
    // 500. The receiver needs both to open the same match.
    EXPECT_EQ(session.challenges, (std::vector<std::pair<std::string, std::string>>{{"F1", "500;3"}}));
    EXPECT_TRUE(gm.inviteFriendActivated);
    EXPECT_TRUE(active("MenuCanvas"));
    // A challenge is not a search: the menu comes back and nobody joins a room yet.
    EXPECT_EQ(session.joins, 0);
}

TEST_F(MenuTest, QuickGameEntriesSearchWithoutACoinTest) {
    openMenuWith(0);
    // The caller gives table and fee itself. With 0 coins against a fee of 5000 the search still
    // starts, as the coin test belongs to the table buttons.
    menu().startQuickGameTableNumer(6, 5000);
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.tableNumber, 6);
    EXPECT_EQ(gm.payoutCoins, 5000);
    menu().startQuickGame();
    // One join from each of the two entries, the second without a table of its own.
    EXPECT_EQ(session.joins, 2);
    EXPECT_FALSE(active("NotEnoughCoinsDialog"));
}

TEST_F(MenuTest, PlayOfflineAlwaysOpensTableZeroOnThisDevice) {
    openMenuWith(0);
    // A table left from an earlier online choice, which must not carry over into the offline
    // frame.
    GameManager::Instance().tableNumber = 5;
    click("PlayOffline");
    frames(1);
    EXPECT_EQ(sceneName(), "GameScene");
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.tableNumber, 0);
    EXPECT_TRUE(gm.offlineMode);
    EXPECT_TRUE(gm.roomOwner);
}

TEST_F(MenuTest, AnOnlineSearchAfterAnOfflineFrameIsOnline) {
    openMenuWith(1000);
    // As an offline frame leaves it. Choosing an online table has to reset the flag, or the match
    // would be played without the opponent.
    GameManager::Instance().offlineMode = true;
    click("PlayOnline");
    click("TableButton1");
    EXPECT_FALSE(GameManager::Instance().offlineMode);
}

TEST_F(MenuTest, TheVideoAndInviteButtonsSayWhatTheyPay) {
    openMenuWith(0);
    EXPECT_EQ(textOf("VideoRewardText"), "+50");
    EXPECT_EQ(textOf("InviteButton"), "Invite Friend\nand get 50 coins");
}

TEST_F(MenuTest, TheNicknameDialogSendsAnyNonEmptyNameAndShowsItOnceStored) {
    struct Case {
        std::string typed;
        bool sent;
        bool staysOpen;
    };
    // Fixed here so that the cases can use the exact word and the same word with a capital letter;
    // the comparison is case-sensitive.
    StaticStrings::addCoinsHackString = "tavornilqe";
    const Case cases[] = {
        {"", false, true},             // too short: the note, nothing sent
        {"Z", true, false},            // one character is enough
        {"Tavornilqe", true, false},   // the hidden word in another case is a name like any other
        {"tavornilqe", false, false},  // the hidden word closes the dialog and is never a name
        {std::string(300, 'n'), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        openMenuWith(0);
        // Cleared for each case, so that index 0 below is the name typed in this one.
        session.nicknames.clear();
        enterNickname(c.typed);
        EXPECT_EQ(active("ChangeNameDialog"), c.staysOpen);
        EXPECT_EQ(active("TooShortText"), c.typed.empty());
        ASSERT_EQ(session.nicknames.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(textOf("PlayerName"), "Ada") << "the name changes only once the server has it";
        if (!c.sent) continue;
        EXPECT_EQ(session.nicknames[0], c.typed);
        // Plays the server's confirmation. Until it comes, the menu keeps showing "Ada", so a name
        // that is never stored is never displayed.
        session.nicknameStored();
        EXPECT_EQ(textOf("PlayerName"), c.typed);
    }
    // Typing the hidden word in the cases above must not have added any coins.
    EXPECT_EQ(GameManager::Instance().coinsCount, 0);
}

TEST_F(MenuTest, TheTooShortNoteIsGoneWhenTheDialogOpensAgain) {
    openMenuWith(0);
    // An empty name brings up the note and leaves the dialog open, which is the state that closing
    // has to clean up.
    enterNickname("");
    ASSERT_TRUE(active("TooShortText"));
    click("CloseChangeName");
    EXPECT_FALSE(active("ChangeNameDialog"));
    click("ChangeNameShow");
    EXPECT_TRUE(active("ChangeNameDialog"));
    EXPECT_FALSE(active("TooShortText"));
}

TEST_F(MenuTest, SwitchingTheAccountEndsTheSessionAndOpensTheStartScene) {
    engine->scenes().registerScene("LoginSplash", [](engine::Scene& sc) { sc.createObject("Start"); });
    openMenuWith(700);
    GameManager& gm = GameManager::Instance();
    // Set to check two opposite rules: the account's coins, avatar and offline flag are reset,
    // while this flag must survive the switch.
    gm.logged = true;
    gm.offlineMode = true;
    click("SwitchUser");
    frames(1);
    EXPECT_EQ(session.accountSwitches, 1);
    EXPECT_EQ(sceneName(), "LoginSplash");
    EXPECT_EQ(gm.coinsCount, 0);
    EXPECT_FALSE(gm.offlineMode);
    EXPECT_EQ(gm.avatarMy, nullptr);
    EXPECT_TRUE(gm.logged) << "the social network's start-up is not repeated in this run";
}

TEST_F(MenuTest, PracticeOpensTheLevelChoiceAndEachLevelPlaysTheComputerAsPlayerTwo) {
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        openMenuWith(0);
        // A leftover table number; practice is played on table 0 like any offline frame.
        GameManager::Instance().tableNumber = 4;
        click("PlayPractice");
        ASSERT_TRUE(active("PracticeDialog"));
        click("PracticeLevel" + std::to_string(level));
        frames(1);
        ASSERT_EQ(sceneName(), "GameScene");
        const GameManager& gm = GameManager::Instance();
        EXPECT_EQ(gm.tableNumber, 0);
        EXPECT_TRUE(gm.offlineMode);
        auto* computer = component<ComputerPlayer>("ComputerPlayer");
        ASSERT_NE(computer, nullptr);
        // The level travels from the button through the scene change to the computer player, and
        // it must match for each of the three.
        EXPECT_EQ(computer->level, level);
        EXPECT_EQ(computer->offlineSide, 2);
    }
    // After three practice games the chosen level must be forgotten, or the computer would take
    // player two's turns in a frame meant for two people.
    open("Menu");
    click("PlayOffline");
    frames(1);
    EXPECT_EQ(component<ComputerPlayer>("ComputerPlayer"), nullptr) << "two people play the offline frame";
}

}  // namespace
}  // namespace game
