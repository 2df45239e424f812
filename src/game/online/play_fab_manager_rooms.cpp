// PlayFabManager: the realtime service — token and connection, lobby, random match rooms, the
// opponent's record, the start handshake, match events, players leaving and disconnection.
#include <charconv>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/sprite.h"
#include "game/core/game_manager.h"
#include "game/match/game_controller_script.h"
#include "game/match/realtime_match_link.h"
#include "game/online/control_avatars.h"
#include "game/online/play_fab_manager.h"
#include "game/online/player_record_format.h"
#include "game/online/ui_text.h"
#include "game/table/cue_controller.h"

namespace game {

namespace bp = brimvale::platform;
namespace keys = PlayerRecordKeys;

namespace {

constexpr const char* kGameVersion = "1.0";
constexpr const char* kPropTable = "tbl";
constexpr const char* kPropAvailable = "isAvailable";
// Opponent names when the opponent's record has no nickname.
constexpr const char* kNameNoLoginType = "Xgvvx684995";
constexpr const char* kNameJoinerFallback = "Guest568253";
constexpr const char* kNameCreatorFallback = "Guest675824";
constexpr const char* kNameSocialFallback = "Guest857643";

std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    auto first = s.find_first_not_of(ws);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

bool parseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size();
}

ControlAvatars* matchingScreen() {
    GameManager& gm = GameManager::Instance();
    if (gm.MatchPlayersCanvas)
        if (auto* c = gm.MatchPlayersCanvas->getComponentInChildren<ControlAvatars>()) return c;
    return gm.controlAvatars.get();
}

}  // namespace

void PlayFabManager::GetPhotonToken() {
    engine::Ref<PlayFabManager> self(this);
    const std::string appId = trimmed(PhotonAppID);
    backend().getRealtimeToken(
        {appId},
        [self, appId](const bp::RealtimeTokenResult& r) {
            if (!self) return;
            PlayFabManager& m = *self;
            bp::RealtimeSettings settings = m.services.realtimeSettings;
            settings.appId = appId;
            settings.appVersion = kGameVersion;
            settings.authValues = {};
            settings.authValues.userId = m.PlayFabId;
            settings.authValues.addAuthParameter("username", m.PlayFabId);
            settings.authValues.addAuthParameter("Token", r.token);
            // The opponent finds this player's record by the player name, so it is set before the
            // connection carries it into any room.
            m.realtime().setPlayerName(m.PlayFabId);
            m.realtime().connect(settings);
            m.authToken = r.token;
            m.connectToChat();
            m.getPlayerDataRequest();
        },
        [](const bp::BackendError& e) { engine::log().error("realtime token not received: {}", e.message); });
}

void PlayFabManager::onConnectedToMaster() {
    isInMaster = true;
    realtime().joinLobby();
}

void PlayFabManager::onJoinedLobby() {
    isInLobby = true;
}

engine::Routine PlayFabManager::loadSceneMenu() {
    while (true) {
        co_await engine::seconds(0.1f);
        if (isInMaster && isInLobby) {
            engine::Engine::get().scenes().load("Menu");
            co_return;
        }
    }
}

void PlayFabManager::JoinRoomAndStartGame() {
    bp::Properties expected{{kPropTable, std::int32_t{GameManager::Instance().tableNumber}},
                            {kPropAvailable, true}};
    realtime().joinRandomRoom(expected);
}

void PlayFabManager::onJoinRandomFailed(std::int32_t, const std::string&) {
    bp::RoomOptions options;
    options.maxPlayers = 2;
    options.isVisible = true;
    options.isOpen = true;
    options.customRoomProperties = {{kPropTable, std::int32_t{GameManager::Instance().tableNumber}},
                                    {kPropAvailable, true}};
    options.customRoomPropertiesForLobby = {kPropTable, kPropAvailable};
    realtime().createRoom("", options);
}

void PlayFabManager::onCreateRoomFailed(std::int32_t code, const std::string& message) {
    engine::log().error("match room not created ({}): {}", code, message);
}

void PlayFabManager::onCreatedRoom() {
    roomOwner = true;
    GameManager::Instance().roomOwner = true;
}

void PlayFabManager::onJoinedRoom() {
    GameManager& gm = GameManager::Instance();
    gm.avatarOpponent = nullptr;
    if (roomOwner) return;
    setShown(gm.backButtonMatchPlayers, false);
    readOpponentRecord(kNameJoinerFallback);
}

void PlayFabManager::onPlayerEnteredRoom(const bp::Player&) {
    GameManager& gm = GameManager::Instance();
    if (auto* screen = gm.controlAvatars.get()) screen->hideLongTimeMessage();
    realtime().setRoomProperties({{kPropAvailable, false}});
    setShown(gm.backButtonMatchPlayers, false);
    readOpponentRecord(kNameCreatorFallback);
}

void PlayFabManager::readOpponentRecord(const char* missingNameFallback) {
    auto others = realtime().otherPlayers();
    if (others.empty()) {
        engine::log().warn("opponent record: no other player in the room");
        return;
    }
    // The user id is the one the service authenticated; the player name is only what the peer chose.
    const bp::Player& other = others.front();
    const std::string id = other.userId.empty() ? other.nickName : other.userId;
    GameManager::Instance().opponentPlayFabID = id;  // the match's result names its winner by this id
    engine::Ref<PlayFabManager> self(this);
    std::string fallback = missingNameFallback;
    backend().getUserData(
        {id},
        [self, fallback](const bp::GetUserDataResult& r) {
            if (self) self->applyOpponentRecord(r.data, fallback.c_str());
        },
        [](const bp::BackendError& e) { engine::log().warn("opponent record not read: {}", e.message); });
}

void PlayFabManager::markOpponentFound() {
    if (auto* screen = matchingScreen()) screen->foundPlayer = true;
}

void PlayFabManager::setMatchingRejected() {
    if (auto* screen = GameManager::Instance().controlAvatars.get()) screen->playerRejected = true;
}

void PlayFabManager::applyOpponentRecord(const Record& record, const char* missingNameFallback) {
    GameManager& gm = GameManager::Instance();
    auto type = record.find(keys::LoggedType);
    auto name = record.find(keys::PlayerName);
    if (type == record.end()) {
        gm.nameOpponent = kNameNoLoginType;
        markOpponentFound();
        setMatchingRejected();
    } else if (type->second.value == LoggedTypes::Facebook) {
        getOpponentData(record);
    } else if (name != record.end()) {
        gm.nameOpponent = name->second.value;
        markOpponentFound();
    } else {
        markOpponentFound();
        setMatchingRejected();
        gm.nameOpponent = missingNameFallback;
    }
}

void PlayFabManager::getOpponentData(const Record& record) {
    GameManager& gm = GameManager::Instance();
    auto name = record.find(keys::PlayerName);
    gm.nameOpponent = name != record.end() ? name->second.value : kNameSocialFallback;
    auto url = record.find(keys::PlayerAvatarUrl);
    if (url != record.end()) {
        loadImageOpponent(url->second.value);
        return;
    }
    gm.avatarOpponent = nullptr;
    markOpponentFound();
    setShown(gm.backButtonMatchPlayers, false);
}

void PlayFabManager::loadImageOpponent(const std::string& url) {
    engine::Ref<PlayFabManager> self(this);
    auto done = [self, url](std::shared_ptr<engine::Texture> texture) {
        if (!self) return;
        GameManager& gm = GameManager::Instance();
        if (texture)
            gm.avatarOpponent =
                std::make_shared<engine::Sprite>(url, texture, 32.0f, engine::Vec2{0.5f, 0.5f});
        else
            engine::log().warn("opponent picture not downloaded: {}", url);
        // A picture that cannot be had leaves the opponent without one; the match still goes on.
        self->markOpponentFound();
        setShown(gm.backButtonMatchPlayers, false);
    };
    if (services.downloadImage)
        services.downloadImage(url, std::move(done));
    else
        done(nullptr);
}

void PlayFabManager::OnEvent(std::uint8_t code, const bp::PayloadValue& payload, std::int32_t) {
    using brimvale::protocol::MatchEvent;
    GameManager& gm = GameManager::Instance();
    // The other device is outside input: the session's events are checked as the table's are, and one
    // that does not fit its code is left alone (the match room, which is handed the same event, logs it).
    const MatchPayload converted = RealtimeMatchLink::fromWire(payload);
    if (MatchRoom::check(code, converted) != brimvale::protocol::PayloadCheck::Fits) return;
    switch (static_cast<MatchEvent>(code)) {
        case MatchEvent::MatchingPaused:
        case MatchEvent::MatchingResumed:
            if (gm.MatchPlayersCanvas && gm.MatchPlayersCanvas->activeInHierarchy())
                if (auto* screen = gm.controlAvatars.get())
                    screen->opponentPaused(static_cast<MatchEvent>(code) == MatchEvent::MatchingPaused);
            break;
        case MatchEvent::RackPositions:
            gm.initPositions = std::get<std::vector<engine::Vec3>>(converted);
            gm.receivedInitPositions = true;
            break;
        case MatchEvent::CueReady: {
            std::string_view s = std::get<std::string>(converted);
            auto dash = s.find('-');
            int index = 0, time = 0;
            if (dash == std::string_view::npos || !parseInt(s.substr(0, dash), index) ||
                !parseInt(s.substr(dash + 1), time)) {
                engine::log().warn("opponent-ready event ignored: '{}' is not \"index-time\"", s);
                break;
            }
            gm.opponentCueIndex = index;
            gm.opponentCueTime = time;
            opponentReady = true;
            startRoutine(waitAndStartGame());
            break;
        }
        default:
            break;
    }
}

engine::Routine PlayFabManager::waitAndStartGame() {
    GameManager& gm = GameManager::Instance();
    co_await engine::until(
        [this, &gm] { return opponentReady && imReady && (gm.roomOwner || gm.receivedInitPositions); });
    // A second ready event may have started a second wait; only the first one opens the table.
    if (!opponentReady || !imReady) co_return;
    startGameScene();
    opponentReady = false;
    imReady = false;
}

void PlayFabManager::startGameScene() {
    // The entry fee of the chosen table is paid as this device opens the table (nothing offline): the
    // server knows the room and its table, and names the match the result is reported for.
    payEntryFee();
    engine::Engine::get().scenes().load("GameScene");
}

void PlayFabManager::onPlayerLeftRoom(const bp::Player&) {
    GameManager& gm = GameManager::Instance();
    gm.opponentDisconnected = true;
    if (auto* screen = gm.controlAvatars.get()) {
        if (gm.readyToAnimateCoins)
            screen->playerDisconnected();
        else
            screen->playerRejected = true;
        screen->hideMessageBubble();
    }
    if (auto* cue = gm.cueController.get()) {
        // A frame already decided (its end-of-frame message is showing) keeps its result: the opponent
        // leaving a finished table is not a win, only no rematch.
        if (cue->youWonMessage && cue->youWonMessage->activeSelf()) {
            gm.playerDisconnected = true;
            return;
        }
        // The remaining player wins the match.
        cue->HideAllControllers();
        gm.playerDisconnected = true;
        realtime().leaveRoom();
        gm.iWon = true;
        if (auto* hud = gm.gameControllerScript.get()) {
            // Shown at once, not after the message before it: the end-of-frame message leads off the
            // table 2.5 s later, and this is the reason the frame ended.
            hud->messageTime = -1000.0f;
            hud->showMessage(gm.nameOpponent + " disconnected from room");
        }
        gm.stopTimer = true;
        if (auto* message = cue->youWonMessage.get()) {
            message->setActive(true);
            if (gm.audioSources.size() > 3)
                if (auto* sound = gm.audioSources[3].get()) sound->play();
            if (auto* animator = message->getComponent<engine::Animator>())
                animator->play("YouWinMessageAnimation");
        }
    }
}

void PlayFabManager::onLeftRoom() {
    roomOwner = false;
    GameManager& gm = GameManager::Instance();
    gm.roomOwner = false;
    gm.resetAllData();
}

void PlayFabManager::onDisconnected(bp::DisconnectCause cause) {
    engine::log().info("realtime service disconnected ({}); the session starts again", bp::toString(cause));
    switchUser();
}

void PlayFabManager::DisconnecteFromPhoton() {
    realtime().disconnect();
}

std::size_t PlayFabManager::playerCount() const {
    return realtime().inRoom() ? realtime().playerCount() : 0;
}

void PlayFabManager::leaveRoom() {
    // The server reads leaving a match's room as giving the match up: a result or fee still on its way
    // must reach it first, so the room is left once the coin calls are answered.
    if (coinCallsInFlight_ > 0) {
        leaveWhenCoinCallsEnd_ = true;
        return;
    }
    if (realtime().inRoom()) realtime().leaveRoom();
}

void PlayFabManager::coinCallEnded() {
    if (--coinCallsInFlight_ > 0 || !leaveWhenCoinCallsEnd_) return;
    leaveWhenCoinCallsEnd_ = false;
    if (realtime().inRoom()) realtime().leaveRoom();
}

namespace {
// Forwards every call to the session manager of the moment.
class CurrentSessionManager : public MatchSession {
public:
    void changeNickname(const std::string& nickname, std::function<void()> onStored) override {
        if (auto* s = get("change the nickname")) s->changeNickname(nickname, std::move(onStored));
    }
    void switchAccount() override {
        if (auto* s = get("switch the account")) s->switchAccount();
    }
    void JoinRoomAndStartGame() override {
        if (auto* s = get("start a random match")) s->JoinRoomAndStartGame();
    }
    void reportMatchResult(bool won) override {
        if (auto* s = get("report the match's result")) s->reportMatchResult(won);
    }
    void claimShareReward(const std::string& reference) override {
        if (auto* s = get("claim the share reward")) s->claimShareReward(reference);
    }
    void claimAdReward() override {
        if (auto* s = get("claim the video reward")) s->claimAdReward();
    }
    void payEntryFee() override {
        if (auto* s = get("pay the entry fee")) s->payEntryFee();
    }
    void updateCoinsTextMenu() override {
        if (auto* s = get(nullptr)) s->updateCoinsTextMenu();
    }
    void updateCoinsTextShop() override {
        if (auto* s = get(nullptr)) s->updateCoinsTextShop();
    }
    void setImReady(bool ready) override {
        if (auto* s = get(nullptr)) s->setImReady(ready);
    }
    void clearRoomOwner() override {
        if (auto* s = get(nullptr)) s->clearRoomOwner();
    }
    std::size_t playerCount() const override {
        auto* s = GameManager::Instance().playfabManager.get();
        return s ? s->playerCount() : 0;
    }
    void leaveRoom() override {
        if (auto* s = get(nullptr)) s->leaveRoom();
    }
    void challengeFriend(const std::string& friendId, const std::string& message) override {
        if (auto* s = get("challenge a friend")) s->challengeFriend(friendId, message);
    }

private:
    static PlayFabManager* get(const char* what) {
        PlayFabManager* s = GameManager::Instance().playfabManager.get();
        if (!s && what) engine::log().warn("cannot {}: no session manager (not logged in)", what);
        return s;
    }
};
}  // namespace

MatchSession& currentSessionManager() {
    static CurrentSessionManager session;
    return session;
}

}  // namespace game
