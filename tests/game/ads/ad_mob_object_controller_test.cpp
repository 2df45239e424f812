/*
 * Runs the menu's advertising frame by frame against a fake ad network, a headless device and
 * canned downloads, and checks which ad ShowAd brings up. The controller fetches the server's
 * answer, takes from it the store id and the occasions meant for the house ad, then downloads the
 * picture for the current orientation. With an interstitial loaded, ShowAd counts the call in
 * showAttempts, and that number decides between the house ad and the interstitial. Answer, picture
 * and orientation have to be set before the menu opens, because the fetch happens inside
 * openMenuWithAds.
 */
#include "game/ads/ad_mob_object_controller.h"

#include "engine/ui/image.h"
#include "game/ads/ads_fixture.h"

namespace game {
namespace {

namespace bp = brimvale::platform;

using AdMobObjectControllerTest = testing::AdsFixture;

// Sixty frames stand for one second, so the first check falls before the two-second mark and the
// second, after 180 frames in all, beyond it. The fixture answers downloads on the spot, so the
// text and the picture request have both been made by then. Its answer says 1-3, which is read as
// the two occasions 1 and 3, not as a range.
TEST_F(AdMobObjectControllerTest, TheAnswerIsFetchedTwoSecondsAfterCreationWithThePictureForTheOrientation) {
    open("Menu");
    step(60);
    EXPECT_TRUE(requested.empty());
    step(2 * 60);
    EXPECT_EQ(requested, (std::vector<std::string>{
                             "http://ads.test:8080/ServerPlay/default.php?os=android&calling_app=android",
                             "http://ads.test:8080/ServerPlay/Android_PNG/Landscape/com.example.other.png"}));
    EXPECT_EQ(ads().storeAppID, "com.example.other");
    EXPECT_EQ(ads().adsShowed, (std::vector<int>{1, 3}));
}

TEST_F(AdMobObjectControllerTest, ThePictureFolderFollowsTheOrientationAndOtherOrientationsFetchNone) {
    struct Case {
        bp::ScreenOrientation orientation;
        const char* picture;  // nullptr: none fetched
    };
    using O = bp::ScreenOrientation;
    for (const Case c :
         {Case{O::LandscapeLeft,
               "http://ads.test:8080/ServerPlay/Android_PNG/Landscape/com.example.other.png"},
          Case{O::Portrait, "http://ads.test:8080/ServerPlay/Android_PNG/Portrait/com.example.other.png"},
          Case{O::LandscapeRight, nullptr}, Case{O::PortraitUpsideDown, nullptr}}) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        // gtest has already run SetUp once, so each pass first tears that state down. SetUp also
        // replaces the device, which is why the orientation is set after it.
        TearDown();
        SetUp();
        device.setOrientation(c.orientation);
        openMenuWithAds();
        // The answer is requested in all four orientations, so one request means that no picture
        // was fetched. Stopping here on a wrong count also keeps the index 1 below valid.
        ASSERT_EQ(requested.size(), c.picture ? 2u : 1u);
        if (c.picture) {
            EXPECT_EQ(requested[1], c.picture);
        }
        ads().ShowAd();
        EXPECT_EQ(houseAdShown(), c.picture != nullptr);
    }
}

TEST_F(AdMobObjectControllerTest, HouseAdsShowOnTheServersOccasionsAndInterstitialsOnTheOthers) {
    openMenuWithAds();
    ASSERT_TRUE(ads().loadedAdmob);
    ASSERT_EQ(network.createdUnits.size(), 1u);

    ads().ShowAd();  // occasion 1: the house ad
    EXPECT_TRUE(houseAdShown());
    EXPECT_TRUE(ads().isVisible);
    EXPECT_FALSE(device.fullScreen());
    EXPECT_TRUE(AdMobObjectSingleton::Instance().houseAdDisplayed);
    const auto* view = component<engine::Image>("AdView");
    ASSERT_TRUE(view && view->sprite);
    EXPECT_EQ(view->sprite->texture, picture);
    EXPECT_EQ(network.interstitialsShown, 0);
    engine->input().queueKey(engine::Key::Back);
    // The key is only queued; a frame has to run before the panel closes and full screen returns.
    step(1);
    EXPECT_FALSE(houseAdShown());
    EXPECT_TRUE(device.fullScreen());

    ads().ShowAd();  // occasion 2: an interstitial, reloaded once closed
    EXPECT_FALSE(houseAdShown());
    EXPECT_EQ(network.interstitialsShown, 1);
    network.closeShownInterstitial();
    // These frames and polls let the controller notice the close and replace the used
    // interstitial, so created units and loads both reach 2.
    step(2);
    EXPECT_EQ(network.createdUnits.size(), 2u);
    EXPECT_EQ(network.loads, 2);

    ads().ShowAd();  // occasion 3: the house ad again
    EXPECT_TRUE(houseAdShown());
    EXPECT_EQ(network.interstitialsShown, 1);
    EXPECT_EQ(ads().showAttempts, 3);
    EXPECT_EQ(network.ruleBreaks, 0);
}

TEST_F(AdMobObjectControllerTest, AMalformedAnswerOrAnUnusablePictureShowsAnInterstitialInstead) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        bool pictureArrives;
        int pictureSize;
    };
    // This answer gives occasion 1 to the house ad, so the first ShowAd would show it if the data
    // were usable. An interstitial there proves that the case fell back.
    const std::string good = "API_DATA_BEGIN|com.example.other;1|API_DATA_END\n";
    const Case cases[] = {
        {"server unreachable", std::nullopt, true, 64},
        {"missing begin marker", "com.example.other;1|API_DATA_END\n", true, 64},
        {"missing end marker", "API_DATA_BEGIN|com.example.other;1\n", true, 64},
        {"extra field", "API_DATA_BEGIN|com.example.other;1;x|API_DATA_END\n", true, 64},
        {"empty picture name", "API_DATA_BEGIN|;1|API_DATA_END\n", true, 64},
        {"showing number not decimal", "API_DATA_BEGIN|com.example.other;one|API_DATA_END\n", true, 64},
        {"picture download or decoding fails", good, false, 64},
        {"placeholder picture", good, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // SetUp renews the network and the device but keeps answer and picture from the previous
        // case, so both are assigned on each pass, before the menu opens and downloads them.
        answer = c.answer;
        picture =
            c.pictureArrives ? std::make_shared<engine::Texture>(c.pictureSize, c.pictureSize) : nullptr;
        openMenuWithAds();
        ads().ShowAd();
        EXPECT_FALSE(houseAdShown());
        EXPECT_FALSE(ads().isVisible);
        EXPECT_FALSE(AdMobObjectSingleton::Instance().houseAdDisplayed);
        EXPECT_EQ(network.interstitialsShown, 1);
    }
}

TEST_F(AdMobObjectControllerTest, WithoutALoadedInterstitialNothingShowsHouseAdsIncluded) {
    // Set before the menu opens, since the first load is tried then. The ShowAd below leaves
    // showAttempts at 0, so a call with nothing loaded does not use up occasion 1.
    network.failLoads("no fill");
    openMenuWithAds();
    ads().ShowAd();
    EXPECT_FALSE(houseAdShown());
    EXPECT_EQ(ads().showAttempts, 0);
    EXPECT_EQ(network.interstitialsShown, 0);
    step(60);
    EXPECT_EQ(network.loads, 1);  // a failed load is not retried
}

TEST_F(AdMobObjectControllerTest, ThePanelsButtonsReactAfterTwoSecondsAndTheBackKeyAtOnce) {
    openMenuWithAds();
    ads().ShowAd();
    ASSERT_TRUE(houseAdShown());
    click("InstallButton");
    click("CloseButton");
    EXPECT_TRUE(device.openedUrls().empty());
    EXPECT_TRUE(houseAdShown());

    // One frame past the two seconds. The same clicks made right after the panel appeared had no
    // effect.
    step(2 * 60 + 1);
    click("InstallButton");
    EXPECT_EQ(device.openedUrls(), (std::vector<std::string>{"market://details?id=com.example.other"}));
    EXPECT_TRUE(houseAdShown());  // the store opens over the panel, which stays
    click("CloseButton");
    EXPECT_FALSE(houseAdShown());
    EXPECT_TRUE(device.fullScreen());

    // Occasion 3 shows it again; the back key closes it before its buttons react.
    ads().ShowAd();
    // The call above was occasion 2, which the answer 1-3 leaves to an interstitial; this one is
    // occasion 3.
    ads().ShowAd();
    ASSERT_TRUE(houseAdShown());
    engine->input().queueKey(engine::Key::Back);
    step(1);
    EXPECT_FALSE(houseAdShown());
    EXPECT_FALSE(ads().isVisible);
}

TEST_F(AdMobObjectControllerTest, OpeningTheTableListShowsAnAd) {
    openMenuWithAds();
    click("PlayOnline");
    EXPECT_EQ(ads().showAttempts, 1);
    EXPECT_TRUE(houseAdShown());
}

TEST_F(AdMobObjectControllerTest,
       AfterAHouseAdWasShownANewControllerFetchesNothingButStillShowsInterstitials) {
    openMenuWithAds();
    ads().ShowAd();
    ASSERT_TRUE(houseAdShown());
    ads().destroy();
    // After this frame adsScript tests false, and opening the menu again brings a new controller.
    step(1);
    EXPECT_FALSE(GameManager::Instance().adsScript);
    // Drops the first controller's downloads, so an entry found later can only come from the
    // second one.
    requested.clear();
    open("Menu");
    step(3 * 60);
    EXPECT_TRUE(requested.empty());
    // The interstitial loaded before this controller existed; it is shown all the same.
    ads().ShowAd();
    EXPECT_FALSE(houseAdShown());
    EXPECT_EQ(network.interstitialsShown, 1);
}

TEST_F(AdMobObjectControllerTest, TheAdObjectsSurviveSceneLoadsAndAreNotBuiltTwice) {
    openMenuWithAds();
    AdMobObjectController* first = &ads();
    open("WinnerScene");
    open("Menu");
    step(1);
    EXPECT_EQ(&ads(), first);
    EXPECT_EQ(network.createdUnits.size(), 1u);
    int houseAdObjects = 0;
    // Each comparison adds 0 or 1, so a second set of ad objects would raise the count to 2.
    for (auto* o : engine->scene().objects()) houseAdObjects += o->name() == "AdMobObject";
    EXPECT_EQ(houseAdObjects, 1);
}

}  // namespace
}  // namespace game
