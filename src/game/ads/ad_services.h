// AdServices: what the advertising components are given by the program — the interstitial network, the
// rewarded-video service, the device (orientation, full-screen mode, opening a store page), text and
// picture downloads, and the house-ads server's data address. The program owns every service and keeps
// it alive longer than the engine; any may be missing, and then that kind of ad never shows. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brimvale::platform {
class InterstitialNetwork;
class RewardedVideoService;
class DevicePlatform;
}  // namespace brimvale::platform

namespace engine {
struct Texture;
}

namespace game {

struct AdServices {
    brimvale::platform::InterstitialNetwork* interstitials = nullptr;
    brimvale::platform::RewardedVideoService* rewardedVideos = nullptr;
    brimvale::platform::DevicePlatform* device = nullptr;
    // Downloads a text; `done` gets nullopt on any failure.
    std::function<void(const std::string& url, std::function<void(std::optional<std::string>)> done)>
        downloadText;
    // Downloads and decodes a picture; `done` gets nullptr on any failure.
    std::function<void(const std::string& url, std::function<void(std::shared_ptr<engine::Texture>)> done)>
        downloadImage;
    // The house-ads server's data script, ending in "ServerPlay/default.php?"; empty: no house ads.
    std::string houseAdsUrl;
};

}  // namespace game
