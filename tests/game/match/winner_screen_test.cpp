/*
 * Drives the winner screen through its buttons and through events delivered to the room, and reads
 * the outcome from the scene, the recording link and the fake session. The match result, stake,
 * coins and names live in the shared GameManager and are set before the scene opens. A rematch
 * needs both requests, the own tap and the opponent's event, in either order; the second one opens
 * the table. Scene changes take effect on a later frame, so tests run frames(1) before they read
 * the scene name.
 */
#include "engine/animation/animator.h"
#include "engine/ui/image.h"
#include "game/art/game_art.h"
#include "game/core/static_strings.h"
#include "game/match/winner_controller_script.h"
#include "game/match/you_win_message_change_sprite.h"
#include "game/scenes/scene_objects.h"
#include "game/scenes/screens_fixture.h"

namespace game {
namespace {

struct WinnerScreenTest : testing::ScreensFixture {
    WinnerControllerScript& screen() { return *component<WinnerControllerScript>("WinnerController"); }
    // Sets up the finished match in GameManager and then opens the scene, which takes its result,
    // prize and names from there. Calling it again starts a fresh screen, which the loops below
    // use for each case.
    void openWinner(bool won, int stake = 500, int coins = 10000) {
        GameManager& gm = GameManager::Instance();
        gm.offlineMode = false;
        gm.iWon = won;
        gm.payoutCoins = stake;
        gm.coinsCount = coins;
        gm.nameMy = "Ada";
        gm.nameOpponent = "Bob";
        // The art has to be registered before the avatar's sprite is looked up by name.
        registerGameArt();
        gm.avatarOpponent = scenes::art(avatarSpriteName(4));
        open("WinnerScene");
    }
};

TEST_F(WinnerScreenTest, TheWinnerReportsItsWinOnce) {
    openWinner(true, 500);
    seconds(2.0f);
    // Comparing the whole list catches a second report as well as a wrong one; two seconds of
    // frames give a repeated report time to show up.
    EXPECT_EQ(session.reports, (std::vector<bool>{true}));
    EXPECT_GT(component<engine::Animator>("MyPanel")->playTime(), 0.0f);
}

TEST_F(WinnerScreenTest, TheLoserReportsTheOpponentsWinOnce) {
    openWinner(false, 500);
    seconds(2.0f);
    EXPECT_EQ(session.reports, (std::vector<bool>{false}));
    EXPECT_GT(component<engine::Animator>("OpponentPanel")->playTime(), 0.0f);
    // A play time of zero shows that the loser's own panel never started its animation.
    EXPECT_EQ(component<engine::Animator>("MyPanel")->playTime(), 0.0f);
}

TEST_F(WinnerScreenTest, BothPlayersAreShown) {
    openWinner(true);
    EXPECT_EQ(screen().myName->text, "Ada");
    EXPECT_EQ(screen().oppoText->text, "Bob");
    EXPECT_EQ(screen().oppoImage->sprite, GameManager::Instance().avatarOpponent);
}

TEST_F(WinnerScreenTest, ThePrizeIsTwiceTheStakeInTheShortForm) {
    struct Case {
        int stake;
        const char* prize;
    };
    // The prize is the stake doubled, then shortened: 1250 becomes 2500 and reads "2.5k", 750000
    // becomes 1500000 and reads "1.5M". A whole result has no decimals, so 2500 gives "5k", and
    // 200 stays below the short form.
    for (const Case c : {Case{100, "200"}, Case{2500, "5k"}, Case{1250, "2.5k"}, Case{750000, "1.5M"},
                         Case{15000000, "30M"}}) {
        SCOPED_TRACE(c.stake);
        // No coins are needed for this: the prize text depends on the stake, not on what the
        // player owns.
        openWinner(false, c.stake, 0);
        EXPECT_EQ(textOf("PrizeText"), c.prize);
    }
}

TEST_F(WinnerScreenTest, ARematchAskedByBothOpensTheTableAgain) {
    openWinner(true);
    click("RematchButton");
    EXPECT_TRUE(screen().sentRematch);
    EXPECT_EQ(link.payloadsOf(MatchEvent::RematchRequest).size(), 1u);
    EXPECT_EQ(textOf("MyMessageBubble"), StaticStrings::IWantPlayAgain);
    EXPECT_FALSE(active("RematchButton"));
    // The opponent's request arrives as player 2, with the own one already sent. That completes
    // the pair, and the next frame shows the table.
    room.deliver(MatchEvent::RematchRequest, std::int32_t{1}, 2);
    frames(1);
    EXPECT_EQ(sceneName(), "GameScene");
}

TEST_F(WinnerScreenTest, TheSecondOfTwoRematchRequestsOpensTheTable) {
    openWinner(false);
    room.deliver(MatchEvent::RematchRequest, std::int32_t{1}, 2);
    EXPECT_TRUE(active("OppoMessageBubble"));
    EXPECT_EQ(textOf("OppoMessageBubble"), StaticStrings::IWantPlayAgain);
    click("RematchButton");
    frames(1);
    EXPECT_EQ(sceneName(), "GameScene");
    // The opponent's request is answered by the tap alone: one own request goes out, and none is
    // sent on arrival of the other's.
    EXPECT_EQ(link.payloadsOf(MatchEvent::RematchRequest).size(), 1u);
}

// A rematch is a match of its own: whichever device asks first, each pays its stake once as the table
// opens again, and a device that only asked pays nothing yet.
TEST_F(WinnerScreenTest, EachPlayerPaysTheRematchsStakeOnceAsTheTableOpensAgain) {
    for (const bool iAskFirst : {true, false}) {
        SCOPED_TRACE(iAskFirst);
        // The session outlives the scene, so the count of the first pass has to be cleared before
        // the second.
        session.feesPaid = 0;
        openWinner(true);
        if (iAskFirst) {
            click("RematchButton");
            frames(1);
            // The frame before this check matters: a fee charged on the tap, or a table opened too
            // early, would show by now.
            EXPECT_EQ(session.feesPaid, 0) << "the opponent has not agreed yet";
            room.deliver(MatchEvent::RematchRequest, std::int32_t{1}, 2);
        } else {
            room.deliver(MatchEvent::RematchRequest, std::int32_t{1}, 2);
            click("RematchButton");
        }
        frames(1);
        EXPECT_EQ(sceneName(), "GameScene");
        // Read after the table has opened, so exactly one fee must have been paid by then, in both
        // orders.
        EXPECT_EQ(session.feesPaid, 1);
    }
}

// The opponent's device reached its winner screen first and asked while this one still showed the
// decided table: it will not ask again, so the request must not be lost with the table.
TEST_F(WinnerScreenTest, ARematchAskedWhileThisDeviceStillShowedTheTableOpensTheTableOnOneTap) {
    GameManager::Instance().offlineMode = false;
    open("GameScene");
    // No winner screen exists yet to receive this. The request has to be remembered outside the
    // scene and picked up when the screen opens, which the bubble below shows before anything is
    // tapped.
    room.deliver(MatchEvent::RematchRequest, std::int32_t{1}, 2);
    openWinner(false);
    EXPECT_TRUE(active("OppoMessageBubble"));
    EXPECT_EQ(textOf("OppoMessageBubble"), StaticStrings::IWantPlayAgain);
    click("RematchButton");
    frames(1);
    EXPECT_EQ(sceneName(), "GameScene");
    EXPECT_EQ(link.payloadsOf(MatchEvent::RematchRequest).size(), 1u);
}

TEST_F(WinnerScreenTest, ARematchAskedAtAnEarlierTableDoesNotCarryOverToTheNextWinnerScreen) {
    GameManager::Instance().offlineMode = false;
    open("GameScene");
    room.deliver(MatchEvent::RematchRequest, std::int32_t{1}, 2);
    openWinner(false);
    click("MenuButton");
    frames(1);
    // A new table ends the life of the remembered request. Without that, the next winner screen
    // would show the old bubble, and a single tap would open a table the opponent never agreed to.
    open("GameScene");
    openWinner(false);
    EXPECT_FALSE(active("OppoMessageBubble"));
    click("RematchButton");
    frames(1);
    // The tap sends a request and then waits, as it would on a first match.
    EXPECT_EQ(sceneName(), "WinnerScene") << "only this device has asked";
    EXPECT_TRUE(screen().sentRematch);
}

TEST_F(WinnerScreenTest, APlayerWhoCannotPayTheStakeSeesNoRematchButton) {
    // One coin short of the stake of 500, the closest case that must be refused.
    openWinner(false, 500, 499);
    EXPECT_FALSE(active("RematchButton"));
}

TEST_F(WinnerScreenTest, LeavingSendsTheLeaveEventDropsTheRoomAndOpensTheMenu) {
    openWinner(true);
    // Set after the scene has opened, so the flag found cleared below was cleared by leaving and
    // not by the opening.
    GameManager::Instance().roomOwner = true;
    click("MenuButton");
    EXPECT_EQ(link.payloadsOf(MatchEvent::LeftWinnerScreen).size(), 1u);
    EXPECT_EQ(session.leaves, 1);
    EXPECT_EQ(session.roomOwnerCleared, 1);
    EXPECT_FALSE(GameManager::Instance().roomOwner);
    frames(1);
    EXPECT_EQ(sceneName(), "Menu");
}

TEST_F(WinnerScreenTest, TheOtherPlayerLeavingHidesRematchAndSaysSo) {
    openWinner(true);
    click("RematchButton");
    // The own request is already out when the opponent leaves, so the screen has to give up
    // waiting instead of opening a table.
    room.deliver(MatchEvent::LeftWinnerScreen, std::int32_t{1}, 2);
    EXPECT_FALSE(active("RematchButton"));
    EXPECT_EQ(textOf("OppoMessageBubble"), "Can't play right now");
    // A second of frames gives a wrongly started scene change time to happen.
    seconds(1.0f);
    EXPECT_EQ(sceneName(), "WinnerScene") << "the own request waits without an answer";
}

TEST_F(WinnerScreenTest, AQuickChatPhraseGoesToTheOpponentAndTheOpponentsStays) {
    openWinner(true);
    screen().SendMessageEvent("Good game");
    const auto sent = link.payloadsOf(MatchEvent::ChatPhrase);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<std::string>(sent[0]), "Good game");
    EXPECT_FALSE(active("MyMessageBubble")) << "the own bubble is not used for phrases here";
    room.deliver(MatchEvent::ChatPhrase, std::string("Thanks"), 2);
    // Longer than the six seconds after which the table hides a bubble; on this screen the phrase
    // must still be there.
    seconds(7.0f);
    EXPECT_EQ(textOf("OppoMessageBubble"), "Thanks");
    EXPECT_TRUE(active("OppoMessageBubble"));
}

TEST_F(WinnerScreenTest, SharingIsOfferedOnlyToASocialLoginAndRewardsASuccessfulShare) {
    openWinner(false);
    EXPECT_FALSE(active("ShareButton"));
    // The fixture is rebuilt by hand, so that the second half starts from fresh state. The login
    // type is then stored before the screen opens, because the share button's visibility is
    // settled by then.
    TearDown();
    SetUp();
    prefs->setString("LoggedType", "Facebook");
    openWinner(false);
    EXPECT_TRUE(active("ShareButton"));
    EXPECT_EQ(textOf("ShareReward"), "+50");
    struct Case {
        brimvale::platform::ShareResult answer;
        bool rewarded;
    };
    const Case cases[] = {{{false, "", ""}, true},
                          {{false, "", "post-1"}, false},
                          {{true, "", ""}, false},
                          {{false, "refused", ""}, false}};
    std::string lastReference;
    for (const Case& c : cases) {
        // Cleared for each case, so that the size checked below counts the rewards of this share
        // alone.
        session.shareReferences.clear();
        social.answer = c.answer;
        click("ShareButton");
        ASSERT_EQ(social.requests.size() > 0, true);
        EXPECT_EQ(social.requests.back().title, StaticStrings::facebookShareLinkTitle);
        EXPECT_EQ(social.requests.back().link, StaticStrings::facebookShareLinkAndroid);
        // The prepared answer is handed over here and not by the click, so a reward can be checked
        // only after this call.
        social.poll();
        ASSERT_EQ(session.shareReferences.size(), c.rewarded ? 1u : 0u);
        if (c.rewarded) {
            EXPECT_NE(session.shareReferences[0], lastReference) << "each share is a claim of its own";
            lastReference = session.shareReferences[0];
        }
    }
}

TEST_F(WinnerScreenTest, ADecidedOnlineFrameLeadsToTheWinnerScreenAndOfflineToTheMenu) {
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline);
        GameManager::Instance().offlineMode = offline;
        open("GameScene");
        // Calls the step that ends the message directly, so the test need not play a whole frame
        // of pool to get there.
        component<YouWinMessageChangeSprite>("YouWonMessage")->loadWinnerScene();
        frames(1);
        EXPECT_EQ(sceneName(), offline ? "Menu" : "WinnerScene");
    }
}

}  // namespace
}  // namespace game
