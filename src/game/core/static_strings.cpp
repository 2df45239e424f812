/*
 * Copies the checked deployment settings into the static fields that other code reads directly,
 * and builds the waiting text from a fixed phrase and a number.
 */
#include "game/core/static_strings.h"

#include "game/core/client_config.h"
#include "game/core/number_text.h"

namespace game {

void StaticStrings::applyDeployment(const DeploymentSettings& s) {
    PlayFabTitleID = s.playFabTitleID;
    PhotonAppID = s.photonAppID;
    PhotonChatID = s.photonChatID;
    adMobAndroidID = s.adMobAndroidID;
    adMobiOSID = s.adMobiOSID;
    facebookShareLinkAndroid = s.facebookShareLinkAndroid;
    facebookShareLinkAppStore = s.facebookShareLinkAppStore;
    addCoinsHackString = s.addCoinsHackString;
    // Any value except "buffered", the empty default included, selects instant replay.
    instantReplay = s.matchReplay != "buffered";
}

std::string StaticStrings::waitingMessage(float secondsLeft) {
    return waitingForOpponent + " " + formatNumber(secondsLeft);
}

}  // namespace game
