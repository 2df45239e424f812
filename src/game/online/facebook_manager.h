// FacebookManager: the start scene's login dialogs and the automatic login of a returning player
// (by the remembered login type). Survives scene loads, registers as GameManager.facebookManager and
// finds the session manager by the object name "PlayFabManager". The social network's own side (its
// SDK, profile and token) fills accessToken and userId. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Prefs;
}

namespace game {

class PlayFabManager;

class FacebookManager : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    engine::Ref<PlayFabManager> playFabManager;
    bool LoggedIn = false;
    ObjectRef splashCanvas;
    ObjectRef loginCanvas;
    ObjectRef idLoginDialog;
    ObjectRef idRegisterDialog;
    ObjectRef forgetPasswordDialog;
    ObjectRef loginEmail;
    ObjectRef loginPassword;
    ObjectRef regiterEmail;
    ObjectRef registerPassword;
    ObjectRef registerNickname;
    ObjectRef resetPasswordEmail;
    ObjectRef loginInvalidEmailorPassword;
    ObjectRef registerInvalidInput;
    ObjectRef resetPasswordInformationText;
    ObjectRef fbLoginButton;
    // The social network's current access token and user id (empty until its login ran).
    std::string accessToken;
    std::string userId;
    engine::Prefs* prefs = nullptr;

    void awake() override;
    void start() override;

    void GuestLogin();
    void IDLoginButtonPressed();
    void CloseLoginDialog();
    void showRegisterDialog();
    void CloseRegisterDialog();
    void showForgetPasswordDialog();
    void CloseForgetPasswordDialog();
    void showLoadingCanvas();
    // Automatic login by the stored "LoggedType".
    void initSession();
    void destroy();

private:
    void findSessionManager();
};

}  // namespace game
