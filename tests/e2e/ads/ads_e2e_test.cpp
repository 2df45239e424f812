// Advertising end to end: games built as the program builds them, against a real brimvale-server that
// serves a house ad (its answer and picture) and the local ad network (an interstitial creative and a
// one-second rewarded video) — the house ad on its occasion with its store button and the back key, the
// interstitial on the next, and rewarded videos credited by the server once each, skipped ones not at
// all, up to the daily cap. In a window (when a display can be had) each screen is written as a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/accounts/account_game.h"
#include "e2e/backend/server_process.h"
#include "e2e/backend/shared_server_suite.h"
#include "engine/input/input.h"
#include "engine/render/png_writer.h"
#include "engine/ui/image.h"
#include "game/ads/ad_mob_object_controller.h"
#include "game/ads/ad_mob_object_singleton.h"
#include "game/ads/interstitial_ads_controller_script.h"
#include "game/menu/init_menu_script.h"
#include "platform/ads/rewarded_video_service.h"
#include "platform/backend/backend_service.h"
#include "wiring/ads/headless_device_platform.h"

#ifdef BRIMVALE_HAS_WINDOW
#include "e2e/window/x_server.h"
#endif

namespace brimvale::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreId = "com.example.other";
constexpr int kAdRewardsPerDay = 2;

// A picture with something to see: diagonal bands and a frame.
void writeHouseAdPicture(const fs::path& file) {
    engine::Texture t(960, 540);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const bool frame = x < 12 || y < 12 || x >= t.width - 12 || y >= t.height - 12;
            const bool band = ((x + y) / 60) % 2 == 0;
            t.setPixel(x, y,
                       frame  ? engine::Color{1, 0.85f, 0.2f, 1}
                       : band ? engine::Color{0.1f, 0.45f, 0.3f, 1}
                              : engine::Color{0.05f, 0.3f, 0.2f, 1});
        }
    std::string error;
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(engine::writePng(file, t, error)) << error;
}

class AdsE2e : public SharedServerSuite<AdsE2e> {
protected:
    static void SetUpTestSuite() {
        root_ = new fs::path(freshTempDir("brimvale-ads-e2e-"));
        writeHouseAdPicture(*root_ / "pictures" / "Landscape" / (std::string(kStoreId) + ".png"));
        startSharedServer("brimvale-ads-e2e-",
                          {{"BRIMVALE_ADS_STORE_ID", kStoreId},
                           {"BRIMVALE_ADS_SHOWINGS", "1-3"},
                           {"BRIMVALE_ADS_PICTURE_DIR", (*root_ / "pictures").string()},
                           {"BRIMVALE_ADS_VIDEO_SECONDS", "1"},
                           {"BRIMVALE_ECONOMY_AD_REWARDS_PER_DAY", std::to_string(kAdRewardsPerDay)}});
    }
    void SetUp() override {
        SharedServerSuite::SetUp();
        // A deployment setting the program reads from its settings file.
        game::StaticStrings::adMobAndroidID = "ca-app-pub-7391046258301174/4812093657";
    }
    void TearDown() override { game::AdMobObjectSingleton::Instance().houseAdDisplayed = false; }

    // A guest in the menu, with the house ad's picture arrived and the first interstitial loaded.
    static bool menuWithAdsReady(AccountGame& game) {
        if (!game.boot()) return false;
        game.click("GuestButton");
        if (!game.reachMenu()) return false;
        return game.runUntil([] {
            auto* ads = game::GameManager::Instance().adsScript.get();
            return ads && ads->loadedAdmob && ads->www_image && ads->www_image->isDone;
        });
    }
    static game::InitMenuScript& menu() { return *game::GameManager::Instance().initMenuScript; }
    static std::int64_t coins() { return game::GameManager::Instance().coinsCount; }
    // The rewarded video shown and, once its count is `watched` through (or at once), closed.
    static bool watchVideo(AccountGame& game, bool toTheEnd) {
        auto& videos = *game.client->services().rewardedVideos();
        if (!game.runUntil([&] { return videos.isReady("rewardedVideo"); })) return false;
        menu().ShowRewardedAd();
        if (!game.runUntil([&] { return game.shown("AdScreen"); })) return false;
        if (toTheEnd && !game.runUntil([&] { return game.label("AdScreenButton") == "Close"; })) return false;
        game.click("AdScreenButton");
        return game.runUntil([&] { return !game.shown("AdScreen"); });
    }
    // The balance the server keeps, read from the server itself.
    static std::int64_t serverCoins(AccountGame& game) {
        std::optional<std::int64_t> read;
        game.client->services().backend()->getCoins(
            {}, [&](const platform::CoinsResult& r) { read = r.coins; },
            [&](const platform::BackendError&) {});
        game.runUntil([&] { return read.has_value(); });
        return read.value_or(-1);
    }
    std::uint16_t port() const { return server_->port(); }
};

TEST_F(AdsE2e, ARewardedVideoCreditsOnlyWhenWatchedToTheEndOnceEachUpToTheDailyCap) {
    AccountGame game(port(), dir_);
    ASSERT_TRUE(menuWithAdsReady(game));
    const std::int64_t start = serverCoins(game);
    ASSERT_GE(start, 0);

    ASSERT_TRUE(watchVideo(game, false));
    game.runFor(0.3);
    EXPECT_EQ(serverCoins(game), start) << "a skipped video pays nothing";

    ASSERT_TRUE(watchVideo(game, true));
    ASSERT_TRUE(game.runUntil([&] { return coins() == start + 50; }));
    game.runFor(0.3);
    EXPECT_EQ(serverCoins(game), start + 50) << "one video, one reward";
    EXPECT_EQ(coins(), start + 50) << "the menu shows the server's balance";

    for (int i = 1; i < kAdRewardsPerDay + 1; ++i) ASSERT_TRUE(watchVideo(game, true));
    game.runFor(0.3);
    EXPECT_EQ(serverCoins(game), start + 50 * kAdRewardsPerDay) << "the daily cap holds";
    EXPECT_EQ(coins(), start + 50 * kAdRewardsPerDay);
}

TEST_F(AdsE2e, TheHouseAdShowsOnItsOccasionAndTheNetworksInterstitialOnTheNext) {
    AccountGame game(port(), dir_);
    ASSERT_TRUE(menuWithAdsReady(game));
    auto& ads = *game::GameManager::Instance().adsScript;
    EXPECT_EQ(ads.storeAppID, kStoreId);
    EXPECT_EQ(ads.adsShowed, (std::vector<int>{1, 3}));

    game.click("PlayOnline");  // occasion 1
    ASSERT_TRUE(game.shown("LoadingPanel"));
    const auto* view = game.find("AdView")->getComponent<engine::Image>();
    ASSERT_TRUE(view->sprite);
    EXPECT_EQ(view->sprite->texture->width, 960);
    EXPECT_FALSE(game.shown("AdScreen")) << "the house ad takes the interstitial's place";
    game.runFor(2.3);
    game.click("InstallButton");
    auto* device = dynamic_cast<wiring::HeadlessDevicePlatform*>(&game.client->device());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->openedUrls(), (std::vector<std::string>{"market://details?id=com.example.other"}));
    game.client->engine().engine().input().queueKey(engine::Key::Back);
    game.runFor(0.1);
    EXPECT_FALSE(game.shown("LoadingPanel"));

    game.click("BackToMenu");
    game.click("PlayOnline");  // occasion 2
    EXPECT_FALSE(game.shown("LoadingPanel"));
    ASSERT_TRUE(game.runUntil([&] { return game.shown("AdScreen"); }));
    EXPECT_EQ(game.label("Headline"), "Brimvale Ad Network");
    game.click("AdScreenButton");
    ASSERT_TRUE(game.runUntil([&] { return !game.shown("AdScreen"); }));
    // The next interstitial loads while the game goes on.
    ASSERT_TRUE(game.runUntil([] {
        auto* i = game::GameManager::Instance().interstitialAds.get();
        return i && i->interstitial && i->interstitial->isLoaded();
    }));
}

#ifdef BRIMVALE_HAS_WINDOW
TEST_F(AdsE2e, TheHouseAdTheInterstitialAndTheVideoCountdownAreDrawnInTheWindow) {
    std::string reason;
    if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
    const char* wanted = std::getenv("BRIMVALE_SCREENSHOT_DIR");
    const fs::path out = wanted && *wanted ? fs::path(wanted) : dir_ / "shots";
    fs::create_directories(out);

    AccountGame game(port(), dir_, {}, nullptr, /*window=*/true);
    ASSERT_TRUE(menuWithAdsReady(game));
    auto shoot = [&](const std::string& name) {
        game.runFor(0.15);
        std::string error;
        ASSERT_TRUE(game.client->engine().frames().screenshot(out / name, error)) << error;
        EXPECT_GT(fs::file_size(out / name), 1000u) << name;
    };
    game.click("PlayOnline");
    ASSERT_TRUE(game.shown("LoadingPanel"));
    shoot("house_ad.png");
    game.client->engine().engine().input().queueKey(engine::Key::Back);
    game.runFor(0.1);
    game.click("BackToMenu");
    game.click("PlayOnline");
    ASSERT_TRUE(game.runUntil([&] { return game.shown("AdScreen"); }));
    shoot("interstitial.png");
    game.click("AdScreenButton");
    ASSERT_TRUE(game.runUntil([&] { return !game.shown("AdScreen"); }));
    game.click("BackToMenu");
    auto& videos = *game.client->services().rewardedVideos();
    ASSERT_TRUE(game.runUntil([&] { return videos.isReady("rewardedVideo"); }));
    menu().ShowRewardedAd();
    ASSERT_TRUE(game.runUntil([&] { return game.shown("AdScreen"); }));
    shoot("rewarded_video_countdown.png");
    ASSERT_TRUE(game.runUntil([&] { return game.label("AdScreenButton") == "Close"; }));
    shoot("rewarded_video_finished.png");
}
#endif

}  // namespace
}  // namespace brimvale::testing
