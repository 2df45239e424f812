/*
 * Builds the advertising objects that the GameManager does not already hold, so calling it again
 * for a later scene adds nothing while both are alive. The house ad is one tree: a root with the
 * canvas and the controller, and below it a panel with the dimming, the picture and the two
 * buttons. The controller gets pointers into that tree, and the buttons call back into the
 * controller.
 */
#include "game/scenes/ads/ad_objects_builder.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mob_object_controller.h"
#include "game/ads/interstitial_ads_controller_script.h"
#include "game/art/game_art.h"
#include "game/core/game_manager.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;

namespace {

void buildHouseAd(engine::Scene& s, const AdServices& services) {
    registerGameArt();
    GameObject& root = s.createObject("AdMobObject");
    root.addComponent<engine::RectTransform>().stretch();
    // Above every screen of every scene, the matching screen and the connection-lost dialog included.
    root.addComponent<engine::Canvas>().sortingOrder = 30;

    GameObject& panel = s.createObject("LoadingPanel", &root);
    panel.addComponent<engine::RectTransform>().stretch();
    // The panel keeps the touches meant for the screen beneath while it is shown.
    fill(s, "Dim", panel, {0, 0, 0, 0.85f}, true);
    // The view is a fixed 960 by 540 box; preserving the aspect fits a picture of another shape
    // into it without distortion.
    GameObject& view = ui(s, "AdView", panel, {0.5f, 0.5f}, {0, 40}, {960, 540});
    view.addComponent<engine::Image>().preserveAspect = true;
    engine::Button& store =
        labelButton(s, "InstallButton", panel, {0.5f, 0}, {0, 70}, {320, 80}, "button_green", "Install", 34);
    engine::Button& close =
        labelButton(s, "CloseButton", panel, {1, 1}, {-60, -60}, {80, 80}, "button_red", "X", 36);
    // Hiding stops at the panel: the controller sits on the root, which has to stay active while
    // no ad is shown.
    panel.setActive(false);

    auto& ads = root.addComponent<AdMobObjectController>(services);
    ads.APIUrl = services.houseAdsUrl;
    ads.admobAdsObject = &root;
    ads.adView = &view;
    ads.loadingPanel = &panel;
    // The listeners capture a Ref by value and test it on each click, because the local reference
    // `ads` is gone by then.
    const engine::Ref<AdMobObjectController> ref(&ads);
    store.addListener([ref] {
        if (ref) ref->openAppStore();
    });
    close.addListener([ref] {
        if (ref) ref->closeAd();
    });
}

}  // namespace

void buildAdObjects(engine::Scene& s, const AdServices& services) {
    GameManager& gm = GameManager::Instance();
    // The house-ad controller first: the interstitial's load reports to it.
    if (!gm.adsScript) buildHouseAd(s, services);
    // Tested apart from the house ad, so either object can be rebuilt while the other is still
    // alive.
    if (!gm.interstitialAds) {
        GameObject& o = s.createObject("InterstitialAds");
        o.addComponent<InterstitialAdsControllerScript>(services.interstitials);
    }
}

}  // namespace game::scenes
