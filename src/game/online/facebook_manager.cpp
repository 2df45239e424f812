/*
 * Turns a remembered login type, or a fresh social login, into a call on the session manager. At
 * start-up awake runs the social SDK's start and then initSession, which picks the guest, e-mail
 * or social path. A manual social login joins the same route: AuthCallback stores the type and
 * runs initSession again. The social path reads the token, asks for name and picture, and calls
 * the backend login only from the picture's answer. Names, ids and pictures land in GameManager,
 * and callbacks that use this component check a Ref first, because it may be gone by then.
 */
#include "game/online/facebook_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite.h"
#include "game/core/game_manager.h"
#include "game/online/play_fab_manager.h"
#include "game/online/player_record_format.h"
#include "game/online/ui_text.h"
#include "platform/social/social_network.h"

namespace game {

// Keeps a manager already found and otherwise looks it up by object name. Callers repeat this just
// before use, since the object may not have existed at awake, and they still test the result
// because the lookup can fail.
void FacebookManager::findSessionManager() {
    if (playFabManager) return;
    if (auto* o = scene().find("PlayFabManager")) playFabManager = o->getComponent<PlayFabManager>();
}

void FacebookManager::awake() {
    GameManager& gm = GameManager::Instance();
    gm.facebookManager = this;
    gameObject().dontDestroyOnLoad();
    findSessionManager();
    // The logged flag means that start-up was begun, not that a player is logged in. It is raised
    // even while the SDK's answer is pending, so another instance waking later does not start the
    // SDK and the automatic login a second time.
    if (!gm.logged) startSocialSdk();
    gm.logged = true;
}

void FacebookManager::start() {
    GameManager::Instance().facebookManager = this;
    if (auto* o = scene().find("FbLoginButton")) fbLoginButton = o;
}

void FacebookManager::GuestLogin() {
    findSessionManager();
    // LoggedIn is set by the social path alone, so a guest login is ignored once that path has
    // run.
    if (!LoggedIn && playFabManager) playFabManager->Login();
}

void FacebookManager::IDLoginButtonPressed() {
    setShown(loginCanvas, false);
    setShown(idLoginDialog, true);
}

// Clears the error text and both inputs, so the dialog opens blank next time and the password does
// not stay in a hidden field.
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

// Goes back to the login canvas, not to the e-mail dialog from which registration was opened.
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
    // With no stored type, as on a first run, nothing starts and the canvases stay as they are.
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
        startProfilePath();
    }
}

void FacebookManager::startSocialSdk() {
    // Without a social SDK in this build its start-up is done at once, so the session starts now.
    if (!social) return initSession();
    // An SDK that is already running must not be initialised again; it is activated and the
    // session starts at once.
    if (social->isInitialized()) {
        social->activateApp();
        return initSession();
    }
    engine::Ref<FacebookManager> self(this);
    social->init(
        [self] {
            if (!self) return;
            // The callback also comes when the start failed, so the state is asked again before
            // activating.
            if (!self->social->isInitialized()) {
                engine::log().error("the social network's SDK did not start; no automatic login");
                return;
            }
            self->social->activateApp();
            self->initSession();
        },
        [self](bool gameShown) {
            if (self) self->onHideUnity(gameShown);
        });
}

void FacebookManager::onHideUnity(bool gameShown) {
    engine::Engine::get().time().timeScale = gameShown ? 2.0f : 0.0f;
}

void FacebookManager::logInToSocialNetwork() {
    if (!social) {
        engine::log().warn("social login: this build has no social network");
        return;
    }
    engine::Ref<FacebookManager> self(this);
    social->logInWithReadPermissions({"public_profile", "email"},
                                     [self](const brimvale::platform::SocialLoginResult& r) {
                                         if (!r.error.empty())
                                             engine::log().warn("social login failed: {}", r.error);
                                         if (r.cancelled) engine::log().info("social login cancelled");
                                         // The SDK's own login state decides, not this result: an
                                         // error or a cancel is only logged, and AuthCallback then
                                         // gets whatever isLoggedIn says.
                                         if (self) self->AuthCallback(self->social->isLoggedIn());
                                     });
}

// One control with two meanings: before the social path has run it logs in, afterwards it starts a
// match. IDLogin does only the first.
void FacebookManager::FBLogin() {
    if (!LoggedIn) return logInToSocialNetwork();
    // Logged in already: this control starts a random match at the chosen table.
    findSessionManager();
    if (playFabManager) playFabManager->JoinRoomAndStartGame();
}

void FacebookManager::IDLogin() {
    if (!LoggedIn) logInToSocialNetwork();
}

void FacebookManager::AuthCallback(bool loggedIn) {
    if (!loggedIn || !social) return;  // cancelled or failed: the login canvas stays
    if (auto token = social->currentAccessToken()) GameManager::Instance().facebookIDMy = token->userId;
    if (prefs) {
        // Must be stored before initSession below, which reads the type back to choose
        // startProfilePath.
        prefs->setString("LoggedType", LoggedTypes::Facebook);
        prefs->save();
    }
    setShown(loginCanvas, false);
    setShown(splashCanvas, true);
    initSession();
}

// The token check here also guards the two requests below: callApiToGetName and
// getMyProfilePicture use social without testing it, so they need a caller that has made sure it
// is set.
void FacebookManager::startProfilePath() {
    auto token = social ? social->currentAccessToken() : std::nullopt;
    if (!token) {
        // The network forgot the login (or this build has none): the splash canvas stays.
        engine::log().warn("social login remembered but the social network has no access token");
        return;
    }
    accessToken = token->tokenString;
    userId = token->userId;
    GameManager::Instance().facebookIDMy = token->userId;
    callApiToGetName();
    getMyProfilePicture();
    // Set once both requests are sent, not when their answers arrive.
    LoggedIn = true;
}

void FacebookManager::callApiToGetName() {
    // Captures nothing, because the name goes straight to GameManager; the answer is therefore
    // still usable after this component is destroyed. A missing name leaves nameMy unchanged.
    social->graphGet("me?fields=first_name", [](const brimvale::platform::SocialGraphResult& r) {
        if (!r.error.empty()) return engine::log().warn("first name not read: {}", r.error);
        auto it = r.resultDictionary.find("first_name");
        if (it != r.resultDictionary.end()) GameManager::Instance().nameMy = it->second;
    });
}

namespace {
// "picture" → "data" → "url" of a graph object, or "".
std::string pictureUrlOf(const nlohmann::json& object) {
    if (!object.is_object()) return {};
    auto p = object.find("picture");
    if (p == object.end() || !p->is_object()) return {};
    auto d = p->find("data");
    if (d == p->end() || !d->is_object()) return {};
    auto u = d->find("url");
    // Reading a string from another JSON type throws, so the type is tested first:
    // {"picture":{"data":{"url":"u"}}} gives "u", while a null or numeric url gives "".
    return u != d->end() && u->is_string() ? u->get<std::string>() : std::string();
}
std::string textField(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

void FacebookManager::getMyProfilePicture() {
    engine::Ref<FacebookManager> self(this);
    social->graphGet("/me?fields=picture.width(200).height(200)",
                     [self](const brimvale::platform::SocialGraphResult& r) {
                         if (!r.error.empty()) return engine::log().warn("own picture not read: {}", r.error);
                         if (!self) return;
                         // The false argument turns parse exceptions off; malformed text yields a
                         // discarded value, which is handled below like an answer without a
                         // picture.
                         auto json = nlohmann::json::parse(r.rawResult, nullptr, false);
                         const std::string url = json.is_discarded() ? std::string() : pictureUrlOf(json);
                         if (url.empty()) {
                             // An answer without a picture is as good as none: the backend login waits for a
                             // picture.
                             engine::log().warn("own picture: the answer names no picture");
                             return;
                         }
                         GameManager::Instance().avatarMyUrl = url;
                         // The download runs on its own. The backend login below does not wait for
                         // it, so avatarMy may still hold its earlier value when that login
                         // begins.
                         self->loadImageMy(url);
                         self->findSessionManager();
                         if (self->playFabManager) self->playFabManager->LoginWithFacebook();
                     });
}

void FacebookManager::loadImageMy(const std::string& url) {
    if (!downloadImage) return;
    // The address is captured by value since the answer can outlive the caller's string. A failed
    // download leaves avatarMy as it was.
    downloadImage(url, [url](std::shared_ptr<engine::Texture> texture) {
        if (!texture) return engine::log().warn("own picture not downloaded: {}", url);
        GameManager::Instance().avatarMy =
            std::make_shared<engine::Sprite>(url, texture, 32.0f, engine::Vec2{0.5f, 0.5f});
    });
}

void FacebookManager::getFacebookInvitableFriends() {
    if (!social) return;
    engine::Ref<FacebookManager> self(this);
    social->graphGet("/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)",
                     [self](const brimvale::platform::SocialGraphResult& r) {
                         if (!r.error.empty())
                             return engine::log().warn("invitable friends not read: {}", r.error);
                         // The receiver is tested when the answer arrives, as it may have been set
                         // or cleared since the request.
                         if (!self || !self->AddFacebookFriend) return;
                         auto json = nlohmann::json::parse(r.rawResult, nullptr, false);
                         // The order matters: contains must come before the index, because
                         // indexing a missing key would insert a null and indexing a non-object by
                         // name would throw.
                         if (json.is_discarded() || !json.is_object() || !json.contains("data") ||
                             !json["data"].is_array())
                             return engine::log().warn("invitable friends: the answer has no \"data\" list");
                         for (const auto& entry : json["data"]) {
                             // Entries that are not objects are skipped, but a friend lacking a
                             // name, id or picture is still passed on with "" in that place.
                             if (!entry.is_object()) continue;
                             self->AddFacebookFriend(textField(entry, "name"), textField(entry, "id"),
                                                     pictureUrlOf(entry));
                         }
                     });
}

// Starts a match like FBLogin's second branch, but without asking whether LoggedIn is set.
void FacebookManager::startRandomGame() {
    findSessionManager();
    if (playFabManager) playFabManager->JoinRoomAndStartGame();
}

// Removes the whole game object, which scene loads leave alive. The component is tested first, so
// gameObject() is not asked of a destroyed one and a repeated call does nothing.
void FacebookManager::destroy() {
    if (!isDestroyed() && !gameObject().isDestroyed()) scene().destroy(gameObject());
}

}  // namespace game
