/*
 * Shows the menu's rewarded video on the fake network and counts the reward claims that reach the
 * session. The outcome arrives only while step polls the network, so claims are checked after a
 * few steps.
 */
#include "engine/log/log.h"
#include "game/ads/ads_fixture.h"
#include "game/menu/init_menu_script.h"

namespace game {
namespace {

namespace bp = brimvale::platform;

using RewardedVideoTest = testing::AdsFixture;

TEST_F(RewardedVideoTest, OnlyAVideoWatchedToTheEndAsksForTheRewardOnce) {
    struct Case {
        bp::ShowResult result;
        int claims;
    };
    for (const Case c : {Case{bp::ShowResult::Finished, 1}, Case{bp::ShowResult::Skipped, 0},
                         Case{bp::ShowResult::Failed, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.result));
        TearDown();
        SetUp();
        openMenuWithAds();
        // Has to follow SetUp, which replaces the network and would discard the chosen result.
        network.setNextVideoResult(c.result);
        component<InitMenuScript>("InitMenu")->ShowRewardedAd();
        EXPECT_EQ(session.adRewardClaims, 0);  // the result comes later, from the service
        step(5);
        EXPECT_EQ(network.videosShown, (std::vector<std::string>{"rewardedVideo"}));
        EXPECT_EQ(session.adRewardClaims, c.claims);
    }
}

TEST_F(RewardedVideoTest, AVideoThatIsNotReadyIsNotShown) {
    openMenuWithAds();
    network.setVideoReady(false);
    component<InitMenuScript>("InitMenu")->ShowRewardedAd();
    step(5);
    EXPECT_TRUE(network.videosShown.empty());
    EXPECT_EQ(session.adRewardClaims, 0);
    EXPECT_EQ(network.ruleBreaks, 0);
}

TEST_F(RewardedVideoTest, AVideoThatEndsAfterTheMenuHasGoneIsStillPaid) {
    openMenuWithAds();
    component<InitMenuScript>("InitMenu")->ShowRewardedAd();
    // The menu is left before step delivers the result, so the claim must not depend on
    // InitMenuScript still being there.
    open("WinnerScene");
    step(5);
    EXPECT_EQ(session.adRewardClaims, 1);
}

}  // namespace
}  // namespace game
