// PlayFabManager: its life in the scene and the four logins. The player record is in
// play_fab_manager_record.cpp, the realtime service and rooms in play_fab_manager_rooms.cpp, the chat
// service in play_fab_manager_chat.cpp.
#include "game/online/play_fab_manager.h"

#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/ads/ad_mob_object_controller.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/online/connection_lost_controller.h"
#include "game/online/credential_store.h"
#include "game/online/facebook_manager.h"
#include "game/online/login_rules.h"
#include "game/online/player_record_format.h"
#include "game/online/ui_text.h"
#include "platform/chat/chat_client.h"
#include "platform/social/social_network.h"

namespace game {

namespace bp = brimvale::platform;
namespace keys = PlayerRecordKeys;

namespace {
// Keys of the stored preferences. Renaming one cuts an existing installation off from the value it
// saved under the old name; for the guest identifier that would mean losing the way back to the
// guest account.
constexpr const char* kPrefLoggedType = "LoggedType";
constexpr const char* kPrefGuestName = "GuestPlayerName";
constexpr const char* kPrefEmail = "email_account";
constexpr const char* kPrefPassword = "password";
constexpr const char* kPrefGuestId = "unique_identifier";
// Without a protected store the e-mail login keeps its backend session ticket instead of the password;
// the preferences file is readable by its user alone.
constexpr const char* kPrefSessionTicket = "session_ticket";
// The protected credential store keeps the remembered password under the same name.
constexpr const char* kCredentialPassword = "password";
}  // namespace

// This accessor and the two below turn a forgotten required service into an assertion with a clear
// text. Where NDEBUG removes the assertion a null pointer would be dereferenced, so the services
// must be filled in before awake runs.
engine::Prefs& PlayFabManager::prefs() const {
    assert(services.prefs && "PlayFabManager: the scene must hand the session its stored preferences");
    return *services.prefs;
}
bp::BackendService& PlayFabManager::backend() const {
    assert(services.backend && "PlayFabManager: the scene must hand the session a backend service");
    return *services.backend;
}
bp::RealtimeClient& PlayFabManager::realtime() const {
    assert(services.realtime && "PlayFabManager: the scene must hand the session a realtime client");
    return *services.realtime;
}

// Registers twice with the realtime client: a handler for room events, whose id is kept for its
// removal, and this object as a listener. listening_ records that both are in place, which is what
// onDestroy relies on to undo them.
void PlayFabManager::awake() {
    PlayFabTitleID = StaticStrings::PlayFabTitleID;
    PhotonAppID = StaticStrings::PhotonAppID;
    PhotonChatID = StaticStrings::PhotonChatID;
    // The handler keeps a Ref and tests it before use, so an event that arrives after this object
    // is gone is dropped. The login callbacks below follow the same pattern, because a reply can
    // outlive the session that asked for it.
    engine::Ref<PlayFabManager> self(this);
    eventHandler_ = realtime().addEventHandler(
        [self](std::uint8_t code, const bp::PayloadValue& payload, std::int32_t sender) {
            if (self) self->OnEvent(code, payload, sender);
        });
    realtime().addListener(this);
    listening_ = true;
    gameObject().dontDestroyOnLoad();
}

void PlayFabManager::start() {
    realtime().setBackgroundTimeout(0.0f);
    PlayFabTitleID = StaticStrings::PlayFabTitleID;
    PhotonAppID = StaticStrings::PhotonAppID;
    PhotonChatID = StaticStrings::PhotonChatID;
    GameManager& gm = GameManager::Instance();
    gm.playfabManager = this;
    // The lookup may find nothing; the methods that need fbManager then fall back on the one
    // GameManager holds.
    if (auto* o = scene().find("FacebookManager")) fbManager = o->getComponent<FacebookManager>();
    facebookFriendsMenu = gm.facebookFriendsMenu;
    // The ready-made chat client is used only when no factory was given. With a factory chatClient
    // is left alone here, so nothing may assume that it is set after start.
    if (!chatClient && !services.makeChatClient) chatClient = services.chat;
}

void PlayFabManager::update() {
    // Clearing comes before service(), so whatever is put into retiredChats_ during that call is
    // kept until the next update and does not vanish underneath a callback that is still running.
    retiredChats_.clear();
    if (chatClient) chatClient->service();
}

void PlayFabManager::onDestroy() {
    GameManager& gm = GameManager::Instance();
    // GameManager's pointer is cleared only when it is this session's own client; a client that
    // someone else has put there since must stay.
    if (ownChat_ && gm.chatClient == ownChat_.get()) gm.chatClient = nullptr;
    // The session ends here: the chat connection goes with it and is not made again.
    chatClosing_ = true;
    // chatClosing_ has to be set before this call, because a notice that arrives during the
    // disconnection must already find the session closing.
    if (ownChat_) ownChat_->disconnect();
    chatClient = nullptr;
    // Without a completed awake there is nothing registered, and the realtime service is not
    // touched.
    if (!listening_) return;
    realtime().removeEventHandler(eventHandler_);
    realtime().removeListener(this);
    listening_ = false;
}

// Takes the whole game object with it, not just this component. The guard turns a repeated call
// into a no-op, which switchUser needs, as it can reach the same object twice.
void PlayFabManager::destroy() {
    if (!isDestroyed() && !gameObject().isDestroyed()) scene().destroy(gameObject());
}

// The dialog may not exist yet or may be on its way out. The wish is then left as a flag in
// GameManager, so that a failure early in the start is not lost.
void PlayFabManager::showConnectionLost() {
    GameManager& gm = GameManager::Instance();
    ConnectionLostController* dialog = gm.connectionLost.get();
    if (dialog != nullptr && !dialog->gameObject().isDestroyed()) {
        dialog->showDialog();
    } else {
        gm.connectionLostWanted = true;
    }
}

void PlayFabManager::showLoadingCanvas() {
    if (!fbManager) fbManager = GameManager::Instance().facebookManager;
    if (fbManager) fbManager->showLoadingCanvas();
}

void PlayFabManager::updateDisplayName() {
    // The display name is the player id, so that a friend's display name leads to their record.
    backend().updateDisplayName(
        {PlayFabId}, [](const bp::UpdateDisplayNameResult&) {},
        [](const bp::BackendError& e) { engine::log().warn("display name not updated: {}", e.message); });
}

// The id is stored first because the requests that follow a login, such as updateDisplayName, read
// it from the member.
void PlayFabManager::afterLogin(const bp::LoginResult& result) {
    PlayFabId = result.playerId;
    // A new account's starting coins are the server's (the record's "Coins", read next).
    if (result.newlyCreated) setInitNewAccountData();
}

// Guest login. The identifier in the preferences is the account: the same text leads back to the
// same player, and a device without one gets a new one.
void PlayFabManager::Login() {
    engine::Prefs& p = prefs();
    std::string id = p.getString(kPrefGuestId);
    if (id.empty()) {
        id = newGuestIdentifier();
        p.setString(kPrefGuestId, id);
        // Saved before the request goes out, so that a login which fails or is cut short is
        // repeated with the same identifier and does not leave a second account behind.
        p.save();
    }
    engine::Ref<PlayFabManager> self(this);
    backend().loginWithCustomId(
        {PlayFabTitleID, id, true},
        [self](const bp::LoginResult& r) {
            if (!self) return;
            PlayFabManager& m = *self;
            m.afterLogin(r);
            engine::Prefs& p = m.prefs();
            std::string nickname = p.getString(kPrefGuestName);
            // The nickname is drawn once per installation. changeNickname writes the same key, so
            // a name the player chose is kept at the next guest login, where it is also written to
            // the record again.
            if (!p.hasKey(kPrefGuestName)) {
                nickname = newGuestNickname();
                p.setString(kPrefGuestName, nickname);
                p.save();
            }
            m.updateDisplayName();
            m.writeUserData({{keys::LoggedType, LoggedTypes::Guest}, {keys::PlayerName, nickname}},
                            "guest login data");
            GameManager::Instance().nameMy = nickname;
            // The login type is stored only after success; a failed attempt leaves the earlier
            // choice in place.
            p.setString(kPrefLoggedType, LoggedTypes::Guest);
            p.save();
            m.showLoadingCanvas();
            m.GetPhotonToken();
        },
        [self](const bp::BackendError& e) {
            engine::log().error("guest login failed: {} ({})", e.message, e.code);
            if (self) self->showConnectionLost();
        });
}

// Looks in the protected store first and in the old preferences key second. An empty result means
// that no password is remembered; the caller then tries the dialog's field, the kept session and
// at last the question to the player.
std::string PlayFabManager::rememberedPassword() {
    if (services.credentials)
        if (auto secret = services.credentials->read(kCredentialPassword)) return *secret;
    engine::Prefs& p = prefs();
    if (!p.hasKey(kPrefPassword)) return {};
    // An older installation kept the password in the plain preferences: use it once more and move it
    // to the protected store.
    std::string password = p.getString(kPrefPassword);
    // The plain copy is deleted only after the store has reported success. If there is no store or
    // the write fails, the copy stays and the move is tried again at the next login.
    if (services.credentials && services.credentials->write(kCredentialPassword, password)) {
        p.deleteKey(kPrefPassword);
        p.save();
    }
    return password;
}

// Leaves one secret behind: the password in the protected store, or else the session ticket in the
// preferences. The other one is removed, and a password in the plain preferences goes in both
// cases, so no outdated secret is picked up by a later login.
void PlayFabManager::rememberEmailLogin(const std::string& email, const std::string& password,
                                        const std::string& sessionTicket) {
    engine::Prefs& p = prefs();
    p.setString(kPrefEmail, email);
    p.deleteKey(kPrefPassword);
    if (services.credentials && services.credentials->write(kCredentialPassword, password)) {
        p.deleteKey(kPrefSessionTicket);
    } else {
        engine::log().warn(
            "no protected credential store: the password is not remembered on this device, "
            "only the session");
        // LoginWithEmailAccount only asks whether the key exists, so an empty ticket must remove
        // it; otherwise a session would be resumed with nothing, or with the ticket of an earlier
        // login.
        if (sessionTicket.empty())
            p.deleteKey(kPrefSessionTicket);
        else
            p.setString(kPrefSessionTicket, sessionTicket);
    }
    p.setString(kPrefLoggedType, LoggedTypes::EmailAccount);
    p.save();
}

void PlayFabManager::askForPassword(const std::string& email) {
    // After the start scene has chosen its canvas, which happens after the automatic login began.
    invoke("askForPassword", 0.0f, [this, email] {
        if (!fbManager) fbManager = GameManager::Instance().facebookManager;
        if (fbManager) {
            setShown(fbManager->splashCanvas, false);
            if (fbManager->idLoginDialog)
                fbManager->IDLoginButtonPressed();
            else
                setShown(fbManager->loginCanvas, true);
        }
        // Set after the dialog has been opened, so the player finds the address filled in and has
        // only the password to type.
        setTextOf(loginEmail, email);
    });
}

void PlayFabManager::resumeEmailSession(const std::string& email, const std::string& sessionTicket) {
    // The kept session stands in for the password: reading the own record tells whether the server
    // still knows it, and says whose it is.
    backend().resumeSession(sessionTicket);
    engine::Ref<PlayFabManager> self(this);
    backend().getUserData(
        {},
        [self](const bp::GetUserDataResult& own) {
            if (!self) return;
            PlayFabManager& m = *self;
            // Resuming brings no login result, so the player id comes from the record that was
            // read.
            m.PlayFabId = own.playerId;
            setShown(m.loginCanvas, false);
            m.prefs().setString(kPrefLoggedType, LoggedTypes::EmailAccount);
            m.prefs().save();
            auto it = own.data.find(keys::PlayerName);
            if (it != own.data.end()) GameManager::Instance().nameMy = it->second.value;
            m.showLoadingCanvas();
            m.GetPhotonToken();
        },
        [self, email](const bp::BackendError& e) {
            engine::log().info(
                "e-mail login: the kept session ended ({}); the login dialog asks for the password", e.code);
            if (!self) return;
            self->backend().logout();
            // The ticket must go before the dialog is shown. If it stayed, the next attempt
            // without a password would come back to this method instead of asking the player.
            self->prefs().deleteKey(kPrefSessionTicket);
            self->prefs().save();
            self->askForPassword(email);
        });
}

// Chooses what to log in with before anything is sent. With a stored e-mail the remembered
// password is used, or failing that the typed one. If both are empty, a kept ticket resumes the
// session, and without a ticket the dialog opens. With no stored e-mail both values come from the
// dialog as typed.
void PlayFabManager::LoginWithEmailAccount() {
    setShown(loginInvalidEmailorPassword, false);
    engine::Prefs& p = prefs();
    std::string email, password;
    const bool remembered = p.hasKey(kPrefEmail);
    if (remembered) {
        email = p.getString(kPrefEmail);
        password = rememberedPassword();
        if (password.empty()) password = textOf(loginPassword);
    } else {
        email = textOf(loginEmail);
        password = textOf(loginPassword);
    }
    if (remembered && password.empty()) {
        if (p.hasKey(kPrefSessionTicket)) return resumeEmailSession(email, p.getString(kPrefSessionTicket));
        // Nothing to log in with: ask for the password instead of sending a login bound to fail.
        engine::log().info("e-mail login: no remembered password; the login dialog asks for it");
        return askForPassword(email);
    }
    engine::Ref<PlayFabManager> self(this);
    backend().loginWithEmail(
        {PlayFabTitleID, email, password},
        [self, email, password](const bp::LoginResult& r) {
            if (!self) return;
            PlayFabManager& m = *self;
            m.PlayFabId = r.playerId;
            setShown(m.loginCanvas, false);
            // Remembered only now that the server has accepted the pair. The callback holds its
            // own copies, so later edits in the dialog's fields do not change what is stored.
            m.rememberEmailLogin(email, password, r.sessionTicket);
            if (r.newlyCreated) m.afterLogin(r);
            // Runs beside the token request below, which does not wait for it; nameMy can
            // therefore change a little after the loading canvas has appeared. A record without a
            // nickname leaves it as it was.
            m.backend().getUserData(
                {},
                [](const bp::GetUserDataResult& data) {
                    auto it = data.data.find(keys::PlayerName);
                    if (it != data.data.end()) GameManager::Instance().nameMy = it->second.value;
                },
                [](const bp::BackendError& e) { engine::log().warn("own record not read: {}", e.message); });
            m.showLoadingCanvas();
            m.GetPhotonToken();
        },
        [self](const bp::BackendError& e) {
            engine::log().error("e-mail login failed: {} ({})", e.message, e.code);
            if (!self) return;
            setShown(self->loginInvalidEmailorPassword, true);
            self->showConnectionLost();
        });
}

// The input is checked on the device first, so a refused form costs no request. The fields are
// copied once, and the callbacks work with exactly the values that were checked.
void PlayFabManager::RegisterNewAccountWithID() {
    const std::string email = textOf(regiterEmail);
    const std::string password = textOf(registerPassword);
    const std::string nickname = textOf(registerNickname);
    setShown(registerInvalidInput, false);
    if (!isValidRegistration(email, password, nickname)) {
        setTextOf(registerInvalidInput, "Invalid input specified");
        setShown(registerInvalidInput, true);
        return;
    }
    engine::Ref<PlayFabManager> self(this);
    bp::RegisterUserRequest request{PlayFabTitleID, email, password, {}, false};
    backend().registerUser(
        request,
        [self, email, password, nickname](const bp::LoginResult& r) {
            if (!self) return;
            PlayFabManager& m = *self;
            m.PlayFabId = r.playerId;
            setShown(m.registerCanvas, false);
            m.rememberEmailLogin(email, password, r.sessionTicket);
            // The nickname is taken from the form, not read back, because the new account's record
            // is only written two steps further down.
            GameManager::Instance().nameMy = nickname;
            m.updateDisplayName();
            m.writeUserData({{keys::LoggedType, LoggedTypes::EmailAccount}, {keys::PlayerName, nickname}},
                            "registration data");
            m.showLoadingCanvas();
            m.GetPhotonToken();
        },
        [self](const bp::BackendError& e) {
            engine::log().warn("registration failed: {} ({})", e.message, e.code);
            if (!self || e.message != "EmailAddressNotAvailable") return;
            setTextOf(self->registerInvalidInput, "Email already registered");
            setShown(self->registerInvalidInput, true);
        });
}

void PlayFabManager::resetPassword() {
    setShown(resetPasswordInformationText, false);
    engine::Ref<PlayFabManager> self(this);
    // Both answers of the request end in this helper. It is copied into each callback together
    // with its Ref, so one test covers the case that the session has gone in the meantime.
    auto show = [self](const char* note) {
        if (!self) return;
        setTextOf(self->resetPasswordInformationText, note);
        setShown(self->resetPasswordInformationText, true);
    };
    backend().sendRecoveryEmail(
        {PlayFabTitleID, textOf(resetPasswordEmail)},
        [show](const bp::EmptyResult&) { show("Email sent to your address. Check your inbox"); },
        [show](const bp::BackendError&) { show("Account with specified email doesn't exist"); });
}

void PlayFabManager::LoginWithFacebook() {
    if (!fbManager) fbManager = GameManager::Instance().facebookManager;
    // Token and id are copied before the request; without a social manager both are empty, and it
    // is left to the server's answer to end the login.
    const std::string token = fbManager ? fbManager->accessToken : std::string();
    const std::string socialId = fbManager ? fbManager->userId : std::string();
    engine::Ref<PlayFabManager> self(this);
    backend().loginWithSocialToken(
        {PlayFabTitleID, token, true},
        [self, socialId](const bp::LoginResult& r) {
            if (!self) return;
            PlayFabManager& m = *self;
            GameManager& gm = GameManager::Instance();
            m.afterLogin(r);
            m.updateDisplayName();
            std::map<std::string, std::string> data{{keys::LoggedType, LoggedTypes::Facebook},
                                                    {keys::FacebookID, socialId}};
            // Only a new account takes its nickname from GameManager. For an existing one
            // PlayerName is left out of the data, so this write does not carry the social name,
            // and nameMy is replaced once the record has been read.
            if (r.newlyCreated) {
                data[keys::PlayerName] = gm.nameMy;
            } else {
                // The stored nickname wins over the social first name.
                m.backend().getUserData(
                    {},
                    [](const bp::GetUserDataResult& own) {
                        auto it = own.data.find(keys::PlayerName);
                        if (it != own.data.end()) GameManager::Instance().nameMy = it->second.value;
                    },
                    [](const bp::BackendError& e) {
                        engine::log().warn("own record not read: {}", e.message);
                    });
            }
            data[keys::PlayerAvatarUrl] = gm.avatarMyUrl;
            m.writeUserData(std::move(data), "social login data");
            m.GetPhotonToken();
        },
        [self](const bp::BackendError& e) {
            engine::log().error("social login failed: {} ({})", e.message, e.code);
            if (self) self->showConnectionLost();
        });
}

// Forgets the login everywhere it is kept. The credential store lies outside the preferences and
// needs its own erase. deleteAll removes every preference, the guest identifier and nickname
// included, so the next guest login starts a different account.
void PlayFabManager::deleteStoredLogin() {
    if (services.credentials) services.credentials->erase(kCredentialPassword);
    if (services.social) services.social->logOut();
    backend().logout();
    prefs().deleteAll();
}

void PlayFabManager::switchAccount() {
    GameManager& gm = GameManager::Instance();
    if (auto* f = gm.facebookManager.get()) f->destroy();
    if (auto* c = gm.connectionLost.get()) c->destroy();
    // The object lives on until the end of the frame, so the members used below are still valid.
    // The stored login goes last, after the realtime connection has been told to close.
    destroy();
    // Leaving this session's listeners in place until the object goes at the end of the frame is
    // harmless: the disconnection's notice restarts the same start scene.
    realtime().disconnect();
    deleteStoredLogin();
}

// Two requests in a chain: the record is written only after the display name was accepted, and the
// local copies change only after the record was written. A failure at either step thus leaves the
// preferences and nameMy agreeing with each other, and onStored is not called.
void PlayFabManager::changeNickname(const std::string& nickname, std::function<void()> onStored) {
    // The display name stays the player id (friends' records are found by it); the nickname itself
    // lives in the record.
    engine::Ref<PlayFabManager> self(this);
    backend().updateDisplayName(
        {PlayFabId},
        [self, nickname, onStored](const bp::UpdateDisplayNameResult&) {
            if (!self) return;
            self->backend().updateUserData(
                {{{keys::PlayerName, nickname}}, bp::UserDataPermission::Public},
                [self, nickname, onStored](const bp::EmptyResult&) {
                    if (!self) return;
                    self->prefs().setString(kPrefGuestName, nickname);
                    self->prefs().save();
                    GameManager::Instance().nameMy = nickname;
                    if (onStored) onStored();
                },
                [](const bp::BackendError& e) { engine::log().warn("Data updated error {}", e.message); });
        },
        [](const bp::BackendError& e) {
            engine::log().warn("Title Display name updated error: {}", e.code);
        });
}

// Returns to the start scene without touching the stored login, unlike switchAccount: preferences,
// credentials and backend session stay, so the start scene still finds them. It also resets
// GameManager and loads the scene itself, which switchAccount leaves to its caller.
void PlayFabManager::switchUser() {
    GameManager& gm = GameManager::Instance();
    // GameManager may name this very object or another session; the call to destroy() further down
    // covers the second case and does nothing in the first.
    if (auto* m = gm.playfabManager.get()) m->destroy();
    if (auto* f = gm.facebookManager.get()) f->destroy();
    if (auto* c = gm.connectionLost.get()) c->destroy();
    if (auto* a = gm.adsScript.get()) a->destroy();
    destroy();
    // GameManager outlives the scene change, so the old player's picture, login flag and coins
    // have to be reset before the start scene loads and reads them.
    gm.avatarMy = nullptr;
    gm.logged = false;
    gm.resetAllData();
    gm.coinsCount = 0;
    engine::Engine::get().scenes().load("LoginSplash");
}

}  // namespace game
