// PlayFabManager: the online session for the whole run — the four logins, the player record (read at
// login, coin changes, owned cues and chat packs, the cue in use), the realtime service (token, lobby,
// random match rooms, the opponent's record, the start handshake, players leaving) and the chat
// client: its connection, the own online status, the friends whose status is watched and the
// invitations between friends (play_fab_manager_chat.cpp). One per process: it lives in the start scene,
// survives scene loads and registers as GameManager.playfabManager. Everything runs on the main thread;
// backend answers and realtime notifications arrive from the engine's service pumps. Never destroy the
// realtime client from one of this component's callbacks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/online/invitation_message.h"
#include "game/online/match_session.h"
#include "game/online/online_services.h"
#include "game/online/shop_session.h"
#include "platform/backend/backend_service.h"
#include "platform/chat/chat_client.h"
#include "platform/realtime/realtime_client.h"

namespace game {

class FacebookManager;
class FacebookFriendsMenu;

class PlayFabManager : public engine::Component,
                       public brimvale::platform::RealtimeListener,
                       public MatchSession,
                       public ShopSession {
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
    // The menu's switch of account (MatchSession): the long-lived objects destroyed, the realtime service
    // disconnected, deleteStoredLogin().
    void switchAccount() override;
    void changeNickname(const std::string& nickname, std::function<void()> onStored) override;

    // The player record.
    void setInitNewAccountData();
    // The coins the server says this player has now: GameManager.coinsCount and the counters.
    void showCoins(std::int64_t coins);
    void reportMatchResult(bool won) override;
    void payEntryFee() override;
    void claimShareReward(const std::string& reference) override;
    void claimAdReward() override;
    void setUsedCue(int index, int power, int aim, int time) override;
    void redeemPurchaseReceipt(const std::string& receipt,
                               std::function<void(bool settled)> settled) override;
    std::string accountId() const override { return PlayFabId; }
    // Buys the cue or chat pack `index` through the server, which takes its price. The owned list and
    // the count (less `price`) change at once; the server's answer replaces both with what it keeps.
    // `onRefused` runs when the server refuses it for too few coins.
    void updateBoughtCues(int index, int price, std::function<void()> onRefused) override;
    void updateBoughtChats(int index, int price, std::function<void()> onRefused) override;
    void getPlayerDataRequest();
    void updateCoinsTextMenu() override;
    void updateCoinsTextShop() override;

    // The realtime service and the match's room.
    void GetPhotonToken();
    void JoinRoomAndStartGame() override;

    // What the screens around the table ask of the session (MatchSession).
    void setImReady(bool ready) override { imReady = ready; }
    void clearRoomOwner() override { roomOwner = false; }
    std::size_t playerCount() const override;
    void leaveRoom() override;
    void challengeFriend(const std::string& friendId, const std::string& message) override;
    void getOpponentData(const Record& record);
    void loadImageOpponent(const std::string& url);
    engine::Routine waitAndStartGame();
    void startGameScene();
    engine::Routine loadSceneMenu();
    void DisconnecteFromPhoton();
    void OnEvent(std::uint8_t code, const brimvale::protocol::PayloadValue& payload, std::int32_t senderId);

    // The chat service: a new connection (the previous client is dropped), the friends list that decides
    // whose status is watched, and what arrives from the chat client.
    void connectToChat();
    void GetPlayfabFriends();
    void onChatConnected();
    void onChatSubscribed();
    void onChatDisconnected();
    void onChatStatusUpdate(const std::string& user, std::int32_t status);
    // An invitation message from `sender`: acted on only when it is exactly one of the protocol's forms,
    // names a listed table with its fee and a room this pair of players forms, and comes from the player
    // the protocol expects (a friend for a challenge; the challenged friend or the inviter for answers).
    void onChatPrivateMessage(const std::string& sender, const std::string& message);
    // Sends an invitation message to `recipient`; false (logged) without a connected chat client.
    bool sendInvitation(const std::string& recipient, const InvitationMessage& message);
    // The invitation's room: the invitee creates it when missing (hidden from random joins, two players,
    // the table's number so that the server knows the entry fee); the inviter joins the existing one.
    void joinInvitationRoom(const std::string& room, bool createWhenMissing);
    // Invites a social-network friend who does not play yet; a sent invitation asks the server for the
    // invite reward (which the server grants once per invited friend).
    void inviteSocialFriend(const std::string& socialId);
    // Adds the friend with backend id `friendId`; `done(true)` on success (logged either way).
    void addFriend(const std::string& friendId, std::function<void(bool)> done);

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
    // A dropped connection whose place the room keeps: this device's (onReconnecting, onReconnected)
    // and the opponent's (onPlayerAway, onPlayerBack), shown on the table as a paused app is.
    void onReconnecting() override;
    void onReconnected() override;
    void onPlayerAway(const brimvale::platform::Player& player) override;
    void onPlayerBack(const brimvale::platform::Player& player) override;

    // The match the entry fee was paid for (empty before the fee's answer).
    const std::string& matchId() const { return matchId_; }
    // Coin operations sent and not yet answered.
    int coinCallsInFlight() const { return coinCallsInFlight_; }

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
    int coinCallsInFlight_ = 0;
    bool leaveWhenCoinCallsEnd_ = false;
    void coinCallEnded();
    // A reward the server checks and credits; the counters then show its balance.
    void claimReward(brimvale::platform::RewardType type, const std::string& reference, const char* what);
    void buyShopItem(brimvale::platform::ShopItemType type, int index, int price,
                     std::function<void()> onRefused);
    void rereadOwnedItems();
    std::string matchId_;
    // The chat client's notifications, forwarded to the onChat* operations.
    class ChatEvents final : public brimvale::platform::ChatListener {
    public:
        explicit ChatEvents(PlayFabManager& owner) : owner_(owner) {}
        void onConnected() override { owner_.onChatConnected(); }
        void onDisconnected() override { owner_.onChatDisconnected(); }
        void onSubscribed(const std::vector<std::string>&, const std::vector<bool>&) override {
            owner_.onChatSubscribed();
        }
        void onStatusUpdate(const std::string& user, std::int32_t status) override {
            owner_.onChatStatusUpdate(user, status);
        }
        void onPrivateMessage(const std::string& sender, const std::string& message,
                              const std::string&) override {
            owner_.onChatPrivateMessage(sender, message);
        }

    private:
        PlayFabManager& owner_;
    };
    ChatEvents chatEvents_{*this};
    std::unique_ptr<brimvale::platform::ChatClient> ownChat_;
    // Clients replaced after a disconnection, dropped at the next frame: never inside their own callback.
    std::vector<std::unique_ptr<brimvale::platform::ChatClient>> retiredChats_;
    bool chatWasConnected_ = false;
    bool chatRetryLogged_ = false;
    bool chatClosing_ = false;  // set when the session ends: a disconnection then is final
    void acceptChallenge(const std::string& sender, const InvitationMessage& message);
    void applyInviterRecord(const Record& record);
};

// The session manager of the run (GameManager.playfabManager) as the screens reach it: the screens are
// registered before the start scene makes the session manager, so each call finds the current one (and
// only logs while there is none).
MatchSession& currentSessionManager();

}  // namespace game
