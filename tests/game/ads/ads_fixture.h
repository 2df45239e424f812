// The menu with its advertising for component tests: the screens' fixture plus the fake ad network, a
// headless device that records what it is asked to open, and house-ads downloads answered from the
// test's own answer text and picture. Each frame polls the fake network as the engine's pumps would.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "game/ads/ad_mob_object_controller.h"
#include "game/ads/ad_mob_object_singleton.h"
#include "game/ads/interstitial_ads_controller_script.h"
#include "game/scenes/screen_scenes.h"
#include "game/scenes/screens_fixture.h"
#include "platform/fakes/fake_ad_network.h"
#include "wiring/ads/headless_device_platform.h"

namespace game::testing {

struct AdsFixture : ScreensFixture {
    brimvale::platform::FakeAdNetwork network;
    brimvale::wiring::HeadlessDevicePlatform device;
    // What the house-ads server answers (nullopt: it cannot be reached) and the picture it serves
    // (nullptr: the download or its decoding fails).
    std::optional<std::string> answer = "API_DATA_BEGIN|com.example.other;1-3|API_DATA_END\n";
    std::shared_ptr<engine::Texture> picture = std::make_shared<engine::Texture>(64, 32);
    std::vector<std::string> requested;  // every address downloaded, in order

    void SetUp() override {
        ScreensFixture::SetUp();
        // Tests with a table of cases run SetUp again for each: every case starts from a fresh network.
        network = brimvale::platform::FakeAdNetwork{};
        device = brimvale::wiring::HeadlessDevicePlatform{};
        requested.clear();
        session.adRewardClaims = 0;
        AdMobObjectSingleton::Instance().houseAdDisplayed = false;
        ScreenServices screens{&session, &social, prefs.get()};
        screens.ads = adServices();
        registerScreenScenes(engine->scenes(), screens);
    }
    void TearDown() override {
        ScreensFixture::TearDown();
        AdMobObjectSingleton::Instance().houseAdDisplayed = false;
    }
    AdServices adServices() {
        AdServices a;
        a.interstitials = &network;
        a.rewardedVideos = &network;
        a.device = &device;
        a.houseAdsUrl = "http://ads.test:8080/ServerPlay/default.php?";
        a.downloadText = [this](const std::string& url, auto done) {
            requested.push_back(url);
            done(answer);
        };
        a.downloadImage = [this](const std::string& url, auto done) {
            requested.push_back(url);
            done(picture);
        };
        return a;
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            network.poll();
        }
    }
    // The menu opened, the house-ads data fetched (2 s after creation) and the first interstitial loaded.
    void openMenuWithAds() {
        open("Menu");
        step(3 * 60);
    }
    AdMobObjectController& ads() { return *GameManager::Instance().adsScript; }
    bool houseAdShown() { return active("LoadingPanel"); }
};

}  // namespace game::testing
