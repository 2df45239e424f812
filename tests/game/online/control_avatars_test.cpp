#include "game/online/control_avatars.h"

#include "engine/animation/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/art/game_art.h"
#include "game/core/static_strings.h"
#include "game/menu/init_menu_script.h"
#include "game/scenes/scene_objects.h"
#include "game/scenes/screens_fixture.h"

namespace game {
namespace {

struct MatchingTest : testing::ScreensFixture {
    // Looked up by name on each call and dereferenced unchecked, so the menu has to be open first.
    ControlAvatars& reel() { return *component<ControlAvatars>("AvatarReel"); }
    // The menu open, a table chosen: the matching screen searches.
    void search(int fee = 1000) {
        GameManager& gm = GameManager::Instance();
        gm.coinsCount = 1000000;
        gm.nameMy = "Ada";
        open("Menu");
        // The fee comes from the table button; a test can pick any stake through the quick entry.
        component<InitMenuScript>("InitMenu")->startQuickGameTableNumer(3, fee);
        frames(2);
        // A failed ASSERT in a helper leaves only the helper, so the calling test would carry on
        // with no search running.
        ASSERT_TRUE(active("MatchPlayersCanvas"));
    }
    // What the session manager does when the opponent's record has been read.
    void opponentFound(const std::string& name, bool withPicture = true) {
        // No frame runs inside this helper, so the reel meets the name, the picture, the player
        // count and the flag together on the next frame.
        GameManager& gm = GameManager::Instance();
        gm.nameOpponent = name;
        gm.avatarOpponent = withPicture ? scenes::art(avatarSpriteName(11)) : nullptr;
        session.players = 2;
        reel().foundPlayer = true;
    }
    bool reelStopped() { return reel().startedGame; }
    bool playing(const std::string& object, const std::string& clip) {
        auto* a = component<engine::Animator>(object);
        return a != nullptr && a->isPlaying(clip);
    }
};

TEST_F(MatchingTest, TheReelStopsOnTheOpponentThenTheVersusAnimationAndThePotCountDownPlay) {
    search();
    seconds(1.0f);
    EXPECT_FALSE(reelStopped()) << "the reel spins until the opponent is known";
    opponentFound("Bob");
    ASSERT_TRUE(runUntil([&] { return reelStopped(); }, 20.0f));
    ControlAvatars& r = reel();
    ASSERT_TRUE(r.OpponentAvatar);
    EXPECT_EQ(r.OpponentAvatar->getComponent<engine::Image>()->sprite,
              GameManager::Instance().avatarOpponent);
    EXPECT_EQ(r.OpponentAvatar->getComponent<engine::RectTransform>()->anchoredPosition(),
              (engine::Vec2{0, 0}));
    int shown = 0;
    for (auto& tile : r.avatars) shown += tile->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "only the opponent's tile stays";
    EXPECT_EQ(textOf("OpponentName"), "Bob");
    EXPECT_TRUE(GameManager::Instance().readyToAnimateCoins);
    EXPECT_TRUE(playing("VsText", "VsTextAnim"));
    EXPECT_TRUE(playing("CenterCoins", "CoinsCenter"));
    EXPECT_EQ(textOf("MyPayoutCoins"), "1k");
    EXPECT_EQ(textOf("CenterPayoutCoins"), "0");

    // 2 s pause, 50 steps of 0.04 s, 20 fade steps of 0.01 s: ready a little after 4 s.
    seconds(3.5f);
    EXPECT_FALSE(session.imReady);
    ASSERT_TRUE(runUntil([&] { return session.imReady; }, 2.0f));
    EXPECT_EQ(textOf("CenterPayoutCoins"), "2k");
    EXPECT_EQ(textOf("MyPayoutCoins"), "0.0k");
    const auto ready = link.payloadsOf(MatchEvent::CueReady);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(std::get<std::string>(ready[0]), "0-0");
    // Being ready is not enough to leave the menu: the game scene loads only once the opponent is
    // ready as well.
    EXPECT_EQ(sceneName(), "Menu");
    session.opponentIsReady();
    frames(1);
    EXPECT_EQ(sceneName(), "GameScene");
}

TEST_F(MatchingTest, StakesAndPotCountInTheShortForm) {
    struct Case {
        int stake;
        const char* stakeAtStart;
        const char* stakeAtEnd;
        const char* pot;
    };
    // The pot ends at twice the stake, so 1500 gives "3k", and a stake keeps its unit down to
    // zero, as in "0.0k". The last row expects a stake of 30 to stay at 30 and the pot at 0.
    for (const Case c : {Case{100, "100", "0", "200"}, Case{1500, "1.5k", "0.0k", "3k"},
                         Case{2500000, "2.5M", "0.0M", "5M"}, Case{30, "30", "30", "0"}}) {
        SCOPED_TRACE(c.stake);
        search(c.stake);
        opponentFound("Bob");
        ASSERT_TRUE(runUntil([&] { return reelStopped(); }, 20.0f));
        EXPECT_EQ(textOf("MyPayoutCoins"), c.stakeAtStart);
        EXPECT_EQ(textOf("OpponentPayoutCoins"), c.stakeAtStart);
        ASSERT_TRUE(runUntil([&] { return session.imReady; }, 6.0f));
        EXPECT_EQ(textOf("MyPayoutCoins"), c.stakeAtEnd);
        EXPECT_EQ(textOf("CenterPayoutCoins"), c.pot);
        // Cleared for the next round, whose wait on imReady would otherwise end at once on this
        // round's value.
        session.imReady = false;
    }
}

TEST_F(MatchingTest, AnOpponentWithoutAPictureIsShownWithTheEmptyAvatar) {
    search();
    opponentFound("Bob", false);
    ASSERT_TRUE(runUntil([&] { return reelStopped(); }, 20.0f));
    EXPECT_EQ(reel().OpponentAvatar->getComponent<engine::Image>()->sprite, scenes::art("avatar_none"));
}

TEST_F(MatchingTest, CancellingAloneLeavesTheRoomThreeSecondsLater) {
    search();
    click("CancelMatching");
    EXPECT_FALSE(active("CancelMatching"));
    // 2.9 s and then 0.2 s more put one check on each side of the three-second delay.
    seconds(2.9f);
    EXPECT_EQ(session.leaves, 0);
    EXPECT_TRUE(active("MatchPlayersCanvas"));
    seconds(0.2f);
    EXPECT_EQ(session.leaves, 1);
    EXPECT_FALSE(active("MatchPlayersCanvas"));
    // The search raises this timeout to photonDisconnectTimeout, and leaving has to put it back to
    // zero.
    EXPECT_FLOAT_EQ(link.backgroundTimeout, 0.0f);
}

TEST_F(MatchingTest, AnOpponentFoundWithinThreeSecondsOfCancelLetsTheMatchStart) {
    search();
    click("CancelMatching");
    seconds(1.0f);
    opponentFound("Bob");
    // This makes 3.5 s since the cancel, past the moment when a lone player would have left the
    // room.
    seconds(2.5f);
    EXPECT_EQ(session.leaves, 0);
    EXPECT_TRUE(active("MatchPlayersCanvas"));
    EXPECT_TRUE(runUntil([&] { return session.imReady; }, 20.0f));
}

TEST_F(MatchingTest, AnOpponentWhoNeverComesBringsTheLongWaitMessageAfterThirtySeconds) {
    search();
    EXPECT_FLOAT_EQ(link.backgroundTimeout, StaticStrings::photonDisconnectTimeout);
    seconds(29.5f);
    EXPECT_FALSE(active("LongTimeMessage"));
    seconds(1.0f);
    EXPECT_TRUE(active("LongTimeMessage"));
    EXPECT_FALSE(reelStopped()) << "the search goes on";
    EXPECT_TRUE(active("MatchPlayersCanvas"));
}

TEST_F(MatchingTest, APausedOpponentIsCountedDownInTheBubbleOneStepPerTwoSeconds) {
    search();
    reel().opponentPaused(true);
    EXPECT_EQ(textOf("BubbleText"), "Waiting for your opponent 45");
    EXPECT_TRUE(playing("MessageBubble", "ShowBubble"));
    seconds(2.05f);
    EXPECT_EQ(textOf("BubbleText"), "Waiting for your opponent 44");
    seconds(2.0f);
    EXPECT_EQ(textOf("BubbleText"), "Waiting for your opponent 43");
    reel().opponentPaused(false);
    EXPECT_TRUE(playing("MessageBubble", "HideBubble"));
    // Steps fall at about 2, 4, 6 and 8 s. The resume comes at 4.05 s, and one step already under
    // way still takes 43 to 42; a count that kept running would show 41 by now.
    seconds(4.0f);
    EXPECT_EQ(textOf("BubbleText"), "Waiting for your opponent 42") << "the count-down stops on resume";
}

TEST_F(MatchingTest, PausingThisAppSendsThePauseAndResumeEvents) {
    search();
    engine->setApplicationPaused(true);
    frames(1);
    engine->setApplicationPaused(false);
    frames(1);
    ASSERT_EQ(link.payloadsOf(MatchEvent::MatchingPaused).size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(link.payloadsOf(MatchEvent::MatchingPaused)[0]), 1);
    EXPECT_EQ(link.payloadsOf(MatchEvent::MatchingResumed).size(), 1u);
}

TEST_F(MatchingTest, AnOpponentWhoLeavesBeforeTheRevealEndsItWithCantPlayNow) {
    search();
    opponentFound("Bob");
    // The session manager's answer to the opponent leaving before the coins animate.
    reel().playerRejected = true;
    // Replaces the count of 2 that opponentFound() set, and both changes are made before a frame
    // runs, so the reel stops with the rejection already known.
    session.players = 1;
    ASSERT_TRUE(runUntil([&] { return reelStopped(); }, 20.0f));
    EXPECT_TRUE(active("CantPlayNow"));
    EXPECT_FALSE(active("LeftCoins"));
    EXPECT_EQ(session.leaves, 1);
    seconds(5.1f);
    EXPECT_FALSE(active("MatchPlayersCanvas"));
    EXPECT_FALSE(session.imReady);
    EXPECT_TRUE(link.payloadsOf(MatchEvent::CueReady).empty());
}

TEST_F(MatchingTest, AnOpponentWhoLeavesDuringThePotCountDownEndsItAtOnce) {
    search();
    opponentFound("Bob");
    ASSERT_TRUE(runUntil([&] { return reelStopped(); }, 20.0f));
    seconds(1.0f);
    // The session manager's answer to the opponent leaving once the coins animate.
    session.players = 1;
    reel().playerDisconnected();
    EXPECT_TRUE(active("CantPlayNow"));
    // One second has passed since the reel stopped, so this reaches 6 s, well beyond the 4.2 s at
    // which an undisturbed run sets imReady.
    seconds(5.0f);
    EXPECT_FALSE(session.imReady) << "the count-down stopped";
    EXPECT_FALSE(active("MatchPlayersCanvas"));
}

TEST_F(MatchingTest, ANewSearchStartsTheReelAgainFromTheStart) {
    search();
    opponentFound("Bob");
    ASSERT_TRUE(runUntil([&] { return reelStopped(); }, 20.0f));
    reel().playerDisconnected();
    // The closing screen needs about five seconds to go away; the new search starts only after
    // that.
    seconds(5.5f);
    component<InitMenuScript>("InitMenu")->startQuickGame();
    frames(1);
    ControlAvatars& r = reel();
    EXPECT_FALSE(r.startedGame);
    EXPECT_FALSE(r.foundPlayer);
    EXPECT_FALSE(r.OpponentAvatar);
    EXPECT_EQ(textOf("OpponentName"), "");
    for (auto& tile : r.avatars) EXPECT_TRUE(tile->activeSelf());
    EXPECT_TRUE(active("LeftCoins"));
}

}  // namespace
}  // namespace game
