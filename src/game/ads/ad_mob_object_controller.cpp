/*
 * Chooses between a house ad and an interstitial each time an ad is due. awake registers the
 * controller with GameManager and starts DownloadAdData, whose callbacks fill adsShowed,
 * storeAppID and www_image. ShowAd reads those fields, and while they are missing or unfinished it
 * falls back to the interstitial. loadedAdmob gates both kinds and is set from the interstitial's
 * load event. Once the panel is up, isVisible and canPushButtons decide what the back key and the
 * buttons may do.
 */
#include "game/ads/ad_mob_object_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/ads/ad_mob_object_singleton.h"
#include "game/ads/house_ad_answer.h"
#include "game/ads/interstitial_ads_controller_script.h"
#include "game/core/game_manager.h"
#include "platform/device/device_platform.h"

namespace game {

namespace bp = brimvale::platform;

namespace {
constexpr std::string_view kDataScript = "ServerPlay/default.php?";
// A picture of this size is the placeholder a failed picture download yields on the phone.
constexpr int kPlaceholderSize = 8;
}  // namespace

void AdMobObjectController::awake() {
    if (admobAdsObject) admobAdsObject->dontDestroyOnLoad();
    GameManager& gm = GameManager::Instance();
    gm.adsScript = this;
    // A controller made again (after an account switch) must not wait for a load that already happened:
    // the loaded interstitial is only replaced once it has been shown.
    if (auto* interstitials = gm.interstitialAds.get()) loadedAdmob = interstitials->hasLoaded();
    // After a house ad has been shown, a new controller fetches nothing; its adsShowed starts
    // empty, so ShowAd goes to interstitials.
    if (!AdMobObjectSingleton::Instance().houseAdDisplayed) startRoutine(DownloadAdData());
}

// The script name must be the very end of the address, because the query is appended directly to
// it. "base/ServerPlay/default.php?" gives "base/ServerPlay/"; any other ending gives an empty
// string, which DownloadAdData takes as no server.
std::string AdMobObjectController::serverBase() const {
    const auto at = APIUrl.rfind(kDataScript);
    if (at == std::string::npos || at + kDataScript.size() != APIUrl.size()) return {};
    return APIUrl.substr(0, at) + "ServerPlay/";
}

engine::Routine AdMobObjectController::DownloadAdData() {
    const std::string os = "android";
    const std::string callingApp = AndroidCallerID;
    co_await engine::seconds(2.0f);
    if (!services.downloadText || serverBase().empty()) {
        engine::log().info("house ads: no server address; no house ad this run");
        co_return;
    }
    // The answer may arrive after this controller is gone, so the callback holds a Ref and tests
    // it before touching any field.
    engine::Ref<AdMobObjectController> self(this);
    services.downloadText(
        APIUrl + "os=" + os + "&calling_app=" + callingApp, [self](std::optional<std::string> text) {
            if (!self) return;
            if (!text) {
                engine::log().info("house ads: no answer; no house ad this run");
                return;
            }
            auto answer = parseHouseAdAnswer(*text);
            if (!answer) {
                engine::log().warn("house ads: malformed answer; no house ad this run");
                return;
            }
            // Fields change only once the whole answer has parsed, so a malformed one leaves the
            // earlier values in place.
            self->frames = std::move(answer->frames);
            self->adsShowed = std::move(answer->adsShowed);
            self->storeAppID = std::move(answer->storeAppID);

            using O = bp::ScreenOrientation;
            // Orientation is read once, when the answer arrives. Without a device it counts as
            // LandscapeLeft; a value other than the two handled below leaves the folder empty, and
            // the picture is marked failed.
            const O orientation =
                self->services.device ? self->services.device->orientation() : O::LandscapeLeft;
            std::string folder;
            if (orientation == O::LandscapeLeft) folder = "Android_PNG/Landscape/";
            if (orientation == O::Portrait) folder = "Android_PNG/Portrait/";
            auto download = std::make_shared<ImageDownload>();
            // Published before the request starts, so ShowAd sees an unfinished download rather
            // than none. The picture callback captures only this shared record and can finish
            // without the controller.
            self->www_image = download;
            if (folder.empty() || !self->services.downloadImage) {
                download->isDone = download->failed = true;
                return;
            }
            self->services.downloadImage(self->serverBase() + folder + self->storeAppID + ".png",
                                         [download](std::shared_ptr<engine::Texture> picture) {
                                             download->isDone = true;
                                             // Must come before the move below, which empties the
                                             // pointer and would make every download look failed.
                                             download->failed = picture == nullptr;
                                             download->picture = std::move(picture);
                                         });
        });
}

// Calls made before the first interstitial load are not counted, and house ads wait for that load
// too. Counting starts at 1: with adsShowed {1, 4}, the first and fourth counted calls are
// house-ad turns. A turn without a usable picture is still used up and shows an interstitial
// instead.
void AdMobObjectController::ShowAd() {
    if (!loadedAdmob) return;
    ++showAttempts;
    const bool houseAdTurn = std::find(adsShowed.begin(), adsShowed.end(), showAttempts) != adsShowed.end();
    // Both sides must equal the placeholder size to be rejected; an 8 by 50 picture passes.
    const bool usable =
        www_image && www_image->isDone && !www_image->failed && www_image->picture &&
        !(www_image->picture->width == kPlaceholderSize && www_image->picture->height == kPlaceholderSize);
    if (houseAdTurn && usable) {
        if (auto* image = adView ? adView->getComponent<engine::Image>() : nullptr)
            image->sprite = std::make_shared<engine::Sprite>("house_ad_" + storeAppID, www_image->picture);
        if (loadingPanel) loadingPanel->setActive(true);
        AdMobObjectSingleton::Instance().houseAdDisplayed = true;
        // The panel's buttons wait a moment, so a tap meant for the screen beneath opens nothing.
        canPushButtons = false;
        invoke("enableButtons", 2.0f, [this] { enableButtons(); });
        // Full-screen mode is off while the panel is up; hidePanel turns it on again.
        if (services.device) services.device->setFullScreen(false);
        isVisible = true;
        return;
    }
    if (auto* interstitials = GameManager::Instance().interstitialAds.get())
        interstitials->showInterstitial();
}

void AdMobObjectController::enableButtons() {
    canPushButtons = true;
}

// Opening the store leaves the panel up; closeAd or the back key hides it.
void AdMobObjectController::openAppStore() {
    if (!canPushButtons) return;
    engine::log().info("Open store!!");
    if (services.device) services.device->openUrl("market://details?id=" + storeAppID);
}

void AdMobObjectController::closeAd() {
    if (canPushButtons) hidePanel();
}

// Does not test canPushButtons itself, so the back key closes the panel even during the two-second
// wait, while closeAd has to wait.
void AdMobObjectController::hidePanel() {
    if (loadingPanel) loadingPanel->setActive(false);
    if (services.device) services.device->setFullScreen(true);
    isVisible = false;
}

void AdMobObjectController::update() {
    if (isVisible && engine::Engine::get().input().keyDown(engine::Key::Back)) hidePanel();
}

void ShowAdIfPresent() {
    if (auto* ads = GameManager::Instance().adsScript.get()) ads->ShowAd();
}

// Destroys admobAdsObject, the object awake kept across scene loads. The isDestroyed test makes a
// repeated call do nothing.
void AdMobObjectController::destroy() {
    if (admobAdsObject && !admobAdsObject->isDestroyed()) admobAdsObject->scene().destroy(*admobAdsObject);
}

}  // namespace game
