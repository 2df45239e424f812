// AdMobObjectController: the one entry for showing an interstitial or a house ad (ShowAd), on the
// house-ad object that survives scene loads. At creation it fetches the house-ads server's answer (the
// promoted app and on which ad occasions it is shown) and its picture; ShowAd then shows the house ad in
// the game's own panel on those occasions and an interstitial on the others. The panel's buttons open
// the promoted app's store page and close it; the back key closes it too. Callers test their own
// StaticStrings switch first. Main thread only; download answers arrive from the engine's service pumps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/ads/ad_services.h"

namespace engine {
struct Texture;
}

namespace game {

class AdMobObjectController : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // The house-ad picture's download: started, then finished with a picture or an error.
    struct ImageDownload {
        bool isDone = false;
        bool failed = false;
        std::shared_ptr<engine::Texture> picture;
    };

    explicit AdMobObjectController(AdServices adServices = {}) : services(std::move(adServices)) {}

    int showAttempts = 0;
    bool loadedAdmob = false;
    std::string AndroidCallerID = "android";
    std::string IOSCallerID = "ios";
    std::string WPCallerID = "wp";
    std::shared_ptr<ImageDownload> www_image;
    std::vector<std::string> frames;
    std::vector<int> adsShowed;
    std::string APIUrl;
    bool canPushButtons = true;
    ObjectRef admobAdsObject;
    ObjectRef adView;
    ObjectRef loadingPanel;
    std::string storeAppID;
    int attempts = 0;
    bool isVisible = false;

    AdServices services;

    void awake() override;
    void update() override;

    void ShowAd();
    void openAppStore();
    void closeAd();
    void enableButtons();
    // Destroys the house-ad object (the account is switched or the connection is lost).
    void destroy();
    engine::Routine DownloadAdData();

private:
    void hidePanel();
    // The house-ads server's address up to "ServerPlay/", where the picture folders are.
    std::string serverBase() const;
};

// GameManager.adsScript.ShowAd() when a house-ad controller is alive; each caller tests its own switch.
void ShowAdIfPresent();

}  // namespace game
