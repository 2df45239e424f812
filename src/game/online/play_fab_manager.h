// PlayFabManager: the online session for the whole run — the four logins, the player record (read at
// login, coin changes, owned cues and chat packs, the cue in use), the realtime service (token, lobby,
// random match rooms, the opponent's record, the start handshake, players leaving) and the chat
// client's per-frame step. One per process: it lives in the start scene, survives scene loads and
// registers as GameManager.playfabManager. Everything runs on the main thread; backend answers and
// realtime notifications arrive from the engine's service pumps. Never destroy the realtime client
// from one of this component's callbacks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/online/online_services.h"
#include "platform/backend/backend_service.h"
#include "platform/realtime/realtime_client.h"

namespace game {

class FacebookManager;
class FacebookFriendsMenu;

// The match-event codes the session manager handles.
namespace SessionEventCodes {
inline constexpr std::uint8_t OpponentPausedMatching = 141;
inline constexpr std::uint8_t OpponentResumedMatching = 142;
inline constexpr std::uint8_t RackPositions = 198;
inline constexpr std::uint8_t OpponentReady = 199;
}  // namespace SessionEventCodes

class PlayFabManager : public engine::Component, public brimvale::platform::RealtimeListener {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using Record = std::map<std::string, brimvale::platform::UserDataRecord>;

    explicit PlayFabManager(OnlineServices onlineServices = {}) : services(std::move(onlineServices)) {}
    PlayFabManager(const PlayFabManager&) = delete;

    std::string PlayFabId;
    std::string PlayFabTitleID;
    std::string PhotonAppID;
    std::string PhotonChatID;
    bool multiGame = true;
    bool roomOwner = false;
    engine::Ref<FacebookManager> fbManager;
    ObjectRef fbButton;
    engine::Ref<FacebookFriendsMenu> facebookFriendsMenu;
    brimvale::platform::ChatClient* chatClient = nullptr;
    bool alreadyGotFriends = false;
    ObjectRef menuCanvas;
    ObjectRef MatchPlayersCanvas;
    ObjectRef splashCanvas;
    bool opponentReady = false;
    bool imReady = false;
    ObjectRef playerAvatar;
    ObjectRef playerName;
    ObjectRef backButtonMatchPlayers;
    ObjectRef loginEmail;
    ObjectRef loginPassword;
    ObjectRef loginInvalidEmailorPassword;
    ObjectRef loginCanvas;
    ObjectRef regiterEmail;
    ObjectRef registerPassword;
    ObjectRef registerNickname;
    ObjectRef registerInvalidInput;
    ObjectRef registerCanvas;
    ObjectRef resetPasswordEmail;
    ObjectRef resetPasswordInformationText;
    bool isInLobby = false;
    bool isInMaster = false;
    std::string authToken;
    std::string roomname;

    // Given when the component is added (a scene builder sets it before the scene wakes).
    OnlineServices services;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Logins and the session's life.
    void Login();
    void LoginWithEmailAccount();
    void RegisterNewAccountWithID();
    void resetPassword();
    void LoginWithFacebook();
    void switchUser();
    void destroy();
    // What the menu's switch-user deletes besides the stored preferences: the remembered password in
    // the protected store, the social network's kept login and the backend session of this process;
    // then all stored preferences. The next start shows the login canvas.
    void deleteStoredLogin();

    // The player record.
    void setInitNewAccountData();
    void addCoinsRequest(int count);
    void setUsedCue(int index, int power, int aim, int time);
    void updateBoughtCues(int index);
    void updateBoughtChats(int index);
    void getPlayerDataRequest();
    void updateCoinsTextMenu();
    void updateCoinsTextShop();

    // The realtime service and the match's room.
    void GetPhotonToken();
    void JoinRoomAndStartGame();
    void getOpponentData(const Record& record);
    void loadImageOpponent(const std::string& url);
    engine::Routine waitAndStartGame();
    void startGameScene();
    engine::Routine loadSceneMenu();
    void DisconnecteFromPhoton();
    void OnEvent(std::uint8_t code, const brimvale::protocol::PayloadValue& payload, std::int32_t senderId);

    // Realtime notifications.
    void onConnectedToMaster() override;
    void onJoinedLobby() override;
    void onJoinRandomFailed(std::int32_t code, const std::string& message) override;
    void onCreatedRoom() override;
    void onCreateRoomFailed(std::int32_t code, const std::string& message) override;
    void onJoinedRoom() override;
    void onPlayerEnteredRoom(const brimvale::platform::Player& player) override;
    void onPlayerLeftRoom(const brimvale::platform::Player& player) override;
    void onLeftRoom() override;
    void onDisconnected(brimvale::platform::DisconnectCause cause) override;

    // Coin writes sent and not yet answered.
    int coinWritesInFlight() const { return coinWritesInFlight_; }

private:
    void writeUserData(std::map<std::string, std::string> data, const char* what,
                       std::function<void()> onSuccess = {});
    void afterLogin(const brimvale::platform::LoginResult& result);
    void updateDisplayName();
    void showConnectionLost();
    void showLoadingCanvas();
    void rememberEmailLogin(const std::string& email, const std::string& password,
                            const std::string& sessionTicket);
    void resumeEmailSession(const std::string& email, const std::string& sessionTicket);
    void askForPassword(const std::string& email);
    std::string rememberedPassword();
    void readOpponentRecord(const char* missingNameFallback);
    void applyOpponentRecord(const Record& record, const char* missingNameFallback);
    void markOpponentFound();
    void setMatchingRejected();
    engine::Prefs& prefs() const;
    brimvale::platform::BackendService& backend() const;
    brimvale::platform::RealtimeClient& realtime() const;

    brimvale::platform::EventHandlerId eventHandler_ = 0;
    bool listening_ = false;
    int coinWritesInFlight_ = 0;
};

}  // namespace game
