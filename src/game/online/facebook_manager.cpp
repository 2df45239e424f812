#include "game/online/facebook_manager.h"

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_manager.h"
#include "game/online/play_fab_manager.h"
#include "game/online/player_record_format.h"
#include "game/online/ui_text.h"

namespace game {

void FacebookManager::findSessionManager() {
    if (playFabManager) return;
    if (auto* o = scene().find("PlayFabManager")) playFabManager = o->getComponent<PlayFabManager>();
}

void FacebookManager::awake() {
    GameManager& gm = GameManager::Instance();
    gm.facebookManager = this;
    gameObject().dontDestroyOnLoad();
    findSessionManager();
    // Without a social SDK in this build its start-up is done at once, so the session starts now.
    if (!gm.logged) initSession();
    gm.logged = true;
}

void FacebookManager::start() {
    GameManager::Instance().facebookManager = this;
    if (auto* o = scene().find("FbLoginButton")) fbLoginButton = o;
}

void FacebookManager::GuestLogin() {
    findSessionManager();
    if (!LoggedIn && playFabManager) playFabManager->Login();
}

void FacebookManager::IDLoginButtonPressed() {
    setShown(loginCanvas, false);
    setShown(idLoginDialog, true);
}

void FacebookManager::CloseLoginDialog() {
    setShown(loginInvalidEmailorPassword, false);
    setTextOf(loginEmail, "");
    setTextOf(loginPassword, "");
    setShown(loginCanvas, true);
    setShown(idLoginDialog, false);
}

void FacebookManager::showRegisterDialog() {
    setShown(idLoginDialog, false);
    setShown(idRegisterDialog, true);
}

void FacebookManager::CloseRegisterDialog() {
    setTextOf(regiterEmail, "");
    setTextOf(registerPassword, "");
    setTextOf(registerNickname, "");
    setShown(registerInvalidInput, false);
    setShown(loginCanvas, true);
    setShown(idRegisterDialog, false);
}

void FacebookManager::showForgetPasswordDialog() {
    setShown(forgetPasswordDialog, true);
    setShown(idLoginDialog, false);
}

void FacebookManager::CloseForgetPasswordDialog() {
    setTextOf(resetPasswordEmail, "");
    setShown(resetPasswordInformationText, false);
    setShown(forgetPasswordDialog, false);
    setShown(loginCanvas, true);
}

void FacebookManager::showLoadingCanvas() {
    setShown(loginCanvas, false);
    setShown(splashCanvas, true);
}

void FacebookManager::initSession() {
    if (!prefs || !prefs->hasKey("LoggedType")) return;
    findSessionManager();
    if (!playFabManager) {
        engine::log().error("FacebookManager: no \"PlayFabManager\" in the scene; automatic login skipped");
        return;
    }
    const std::string type = prefs->getString("LoggedType");
    if (type == LoggedTypes::Guest) {
        playFabManager->Login();
    } else if (type == LoggedTypes::EmailAccount) {
        playFabManager->LoginWithEmailAccount();
    } else if (type == LoggedTypes::Facebook) {
        // The social profile path starts the token login once the social network answered; a build
        // without a social SDK leaves the splash canvas as it is.
        if (!accessToken.empty()) playFabManager->LoginWithFacebook();
    }
}

void FacebookManager::destroy() {
    if (!isDestroyed() && !gameObject().isDestroyed()) scene().destroy(gameObject());
}

}  // namespace game
