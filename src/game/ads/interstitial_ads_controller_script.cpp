/*
 * Runs the request, load, show and close cycle of a single interstitial. The network's events
 * drive it: loaded raises the flags that let ShowAd proceed, and closed calls RequestInterstitial
 * again.
 */
#include "game/ads/interstitial_ads_controller_script.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "game/ads/ad_mob_object_controller.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"

namespace game {

void InterstitialAdsControllerScript::awake() {
    gameObject().dontDestroyOnLoad();
    GameManager::Instance().interstitialAds = this;
    RequestInterstitial();
}

void InterstitialAdsControllerScript::RequestInterstitial() {
    if (network == nullptr) {
        engine::log().info("interstitials: no ad network");
        return;
    }
    // Events can outlive this component, so they hold a Ref and test it.
    engine::Ref<InterstitialAdsControllerScript> self(this);
    brimvale::platform::InterstitialEvents events;
    events.loaded = [self] {
        engine::log().info("OnAdLoaded event received.");
        if (self) self->hasLoaded_ = true;
        // If no house-ad controller exists yet, hasLoaded_ keeps the result for its awake to pick
        // up.
        if (auto* ads = GameManager::Instance().adsScript.get()) ads->loadedAdmob = true;
    };
    events.failedToLoad = [](const std::string& message) {
        engine::log().warn("Interstitial Failed to load: {}", message);
    };
    events.opened = [] { engine::log().info("OnAdOpened event received."); };
    events.closed = [self] {
        engine::log().info("OnAdClosed event received.");
        if (self) self->RequestInterstitial();
    };
    interstitial = network->createInterstitial(StaticStrings::adMobAndroidID, std::move(events));
    if (interstitial) interstitial->load();
}

void InterstitialAdsControllerScript::showInterstitial() {
    // loadedAdmob stays true while a replacement is still loading, so readiness is tested here; if
    // not ready, the call shows nothing.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
}

}  // namespace game
