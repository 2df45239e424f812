#include "engine/log/log.h"
#include "game/ads/ad_mob_object_controller.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/menu/init_menu_script.h"
#include "game/online/match_session.h"
#include "game/online/play_fab_manager.h"
#include "platform/ads/rewarded_video_service.h"

namespace game {

namespace bp = brimvale::platform;

namespace {

constexpr const char* kRewardedPlacement = "rewardedVideo";

// The coins are the server's to credit; the session lives for the whole run, so a video that ends after
// the menu has gone is still paid.
void rewardedVideoEnded(MatchSession* session, bp::ShowResult result) {
    switch (result) {
        case bp::ShowResult::Finished:
            engine::log().info("The ad was successfully shown.");
            if (session) session->claimAdReward();
            return;
        case bp::ShowResult::Skipped:
            engine::log().info("The ad was skipped before reaching the end.");
            return;
        case bp::ShowResult::Failed:
            engine::log().error("The ad failed to be shown.");
            return;
    }
}

}  // namespace

void InitMenuScript::showAdStore() {
    if (StaticStrings::showAdOnStoreScene) ShowAdIfPresent();
}

void InitMenuScript::showFacebookFriends() {
    if (StaticStrings::showAdOnFriendsScene) ShowAdIfPresent();
    // The list's answer opens and fills the friends screen.
    if (PlayFabManager* manager = GameManager::Instance().playfabManager.get()) manager->GetPlayfabFriends();
}

void InitMenuScript::ShowRewardedAd() {
    if (rewardedVideos == nullptr || !rewardedVideos->isReady(kRewardedPlacement)) return;
    rewardedVideos->show(kRewardedPlacement,
                         [session = session](bp::ShowResult result) { rewardedVideoEnded(session, result); });
}

void InitMenuScript::HandleShowResult(bp::ShowResult result) {
    rewardedVideoEnded(session, result);
}

}  // namespace game
