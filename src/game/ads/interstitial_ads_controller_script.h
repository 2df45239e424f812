// InterstitialAdsControllerScript: keeps one interstitial of the ad network loading or loaded for the
// whole run — requested when it is created, requested again each time a shown one is closed; a failed
// load ends the cycle. AdMobObjectController.ShowAd shows it through showInterstitial. Lives on an object
// that survives scene loads; main thread only; the network's events arrive from its poll.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "platform/ads/interstitial_network.h"

namespace game {

class InterstitialAdsControllerScript : public engine::Component {
public:
    explicit InterstitialAdsControllerScript(brimvale::platform::InterstitialNetwork* adNetwork = nullptr)
        : network(adNetwork) {}

    std::unique_ptr<brimvale::platform::Interstitial> interstitial;
    brimvale::platform::InterstitialNetwork* network = nullptr;

    void awake() override;

    void RequestInterstitial();
    void showInterstitial();
    // An interstitial has finished loading at least once during this controller's life.
    bool hasLoaded() const { return hasLoaded_; }

private:
    bool hasLoaded_ = false;
};

}  // namespace game
