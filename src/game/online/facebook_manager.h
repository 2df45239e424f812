// FacebookManager: the start scene's login dialogs, the automatic login of a returning player (by the
// remembered login type) and the social network's side: its SDK start, login with read permissions,
// the first name and picture, the token handed to the backend login, the invitable friends. Survives
// scene loads, registers as GameManager.facebookManager and finds the session manager by the object
// name "PlayFabManager". Main thread only; social answers arrive from the engine's service pumps.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Prefs;
struct Texture;
}  // namespace engine
namespace brimvale::platform {
class SocialNetwork;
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
    // The social network's SDK; nullptr in a build without one (then the social path never starts).
    brimvale::platform::SocialNetwork* social = nullptr;
    // Receives each invitable friend (name, id, picture address); the friends list sets it.
    std::function<void(const std::string&, const std::string&, const std::string&)> AddFacebookFriend;
    // Downloads a picture (the program's web download); nullptr done argument on failure.
    std::function<void(const std::string&, std::function<void(std::shared_ptr<engine::Texture>)>)>
        downloadImage;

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

    // The social side.
    void FBLogin();
    void IDLogin();
    void AuthCallback(bool loggedIn);
    void callApiToGetName();
    void getMyProfilePicture();
    void loadImageMy(const std::string& url);
    void getFacebookInvitableFriends();
    void startRandomGame();
    // The SDK hid the game behind its own screens (false) or showed it again (true).
    void onHideUnity(bool gameShown);

private:
    void startSocialSdk();
    void logInToSocialNetwork();
    void startProfilePath();
    void findSessionManager();
};

}  // namespace game
