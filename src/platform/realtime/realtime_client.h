// The game's realtime room service client: connection with custom authentication, lobby, random join,
// room creation and joins, room properties, the player list, match events, leaving and the background
// time-out, with their notifications. Single-threaded: every call and every notification happens on
// the main thread; notifications and events are delivered from service(), which the frame loop calls
// once per frame. A listener or event handler must not destroy the client from inside a callback.
// Subclasses provide the transport (the WebSocket client, or the in-process fake).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "brimvale_wire.pb.h"
#include "protocol/payload_value.h"

namespace brimvale::platform {

using protocol::PayloadValue;
using protocol::Properties;

// Custom authentication: the parameters ("username", "Token") and the user id.
struct AuthenticationValues {
    std::string userId;
    std::map<std::string, std::string> parameters;
    void addAuthParameter(const std::string& key, const std::string& value) { parameters[key] = value; }
};

// The authentication request both services take first: application, game version and the values above.
void fillAuthenticate(wire::Authenticate* auth, const std::string& appId, const std::string& appVersion,
                      const AuthenticationValues& values);

struct RealtimeSettings {
    std::string host = "127.0.0.1";
    unsigned short port = 0;
    std::string path = "/realtime";
    std::string appId;
    std::string appVersion = "1.0";
    AuthenticationValues authValues;
    std::chrono::milliseconds heartbeatInterval{1000};  // a ping when nothing else was sent for this long
    std::chrono::milliseconds serverTimeout{15000};  // disconnect when the server says nothing for this long
};

struct RoomOptions {
    std::uint32_t maxPlayers = 0;  // 0: no limit
    bool isVisible = true;
    bool isOpen = true;
    Properties customRoomProperties;
    std::vector<std::string> customRoomPropertiesForLobby;
};

struct Player {
    std::int32_t actorNumber = 0;
    std::string nickName;  // the name its client set (the game sets the backend player id)
    std::string userId;
    bool isLocal = false;
};

enum class ReceiverGroup { Others };
struct RaiseEventOptions {
    bool reliable = true;
    ReceiverGroup receivers = ReceiverGroup::Others;
    bool cacheForLaterJoiners = false;  // the service caches nothing; kept for the call sites' options
};

enum class DisconnectCause {
    None,
    DisconnectByClientLogic,
    CustomAuthenticationFailed,
    ExceptionOnConnect,
    ServerTimeout,
    ClientTimeout,  // the app stayed in the background longer than its background time-out
    DisconnectByServer,
};
const char* toString(DisconnectCause cause);

// Notifications; every method has an empty default so a listener overrides what it needs.
class RealtimeListener {
public:
    virtual ~RealtimeListener() = default;
    virtual void onConnectedToMaster() {}
    virtual void onJoinedLobby() {}
    virtual void onJoinRandomFailed(std::int32_t /*code*/, const std::string& /*message*/) {}
    virtual void onCreatedRoom() {}
    virtual void onCreateRoomFailed(std::int32_t /*code*/, const std::string& /*message*/) {}
    virtual void onJoinedRoom() {}
    virtual void onJoinRoomFailed(std::int32_t /*code*/, const std::string& /*message*/) {}
    virtual void onPlayerEnteredRoom(const Player& /*player*/) {}
    virtual void onPlayerLeftRoom(const Player& /*player*/) {}
    virtual void onRoomPropertiesUpdate(const Properties& /*changed*/) {}
    virtual void onLeftRoom() {}
    virtual void onCustomAuthenticationFailed(const std::string& /*reason*/) {}
    virtual void onDisconnected(DisconnectCause /*cause*/) {}
};

using EventHandler =
    std::function<void(std::uint8_t code, const PayloadValue& payload, std::int32_t senderId)>;
using EventHandlerId = std::uint64_t;

class RealtimeClient {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~RealtimeClient() = default;

    // Operations. Each returns false (and logs why) when it cannot be sent in the current state.
    bool connect(const RealtimeSettings& settings);
    bool joinLobby();
    bool joinRandomRoom(const Properties& expectedProperties, std::uint32_t expectedMaxPlayers = 0);
    bool createRoom(const std::string& roomName, const RoomOptions& options);
    bool joinRoom(const std::string& roomName);
    bool joinOrCreateRoom(const std::string& roomName, const RoomOptions& options);
    bool setRoomProperties(const Properties& properties);
    // Refused (a logged warning, false) outside a room and for codes above 199.
    bool raiseEvent(std::uint8_t code, const PayloadValue& payload, const RaiseEventOptions& options = {});
    bool leaveRoom();
    void disconnect();

    // Seconds the connection survives while the app is in the background; 0.1 or less switches it off.
    void setBackgroundTimeout(float seconds) { backgroundTimeout_ = seconds; }
    float backgroundTimeout() const { return backgroundTimeout_; }
    // The app was paused (true) or resumed (false); the engine's pause hook calls this.
    void applicationPaused(bool paused);
    // Sends what is queued now, without waiting for the next frame.
    void sendOutgoingCommands();
    // The per-frame step: network progress, heartbeats, then the notifications that arrived.
    void service();

    void setPlayerName(const std::string& name) { playerName_ = name; }
    const std::string& playerName() const { return playerName_; }

    bool isConnected() const { return state_ != State::Disconnected; }
    bool isConnectedAndReady() const { return state_ == State::Ready; }
    bool inLobby() const { return inLobby_; }
    bool inRoom() const { return inRoom_ && !leaving_; }
    const std::string& roomName() const { return roomName_; }
    const Properties& roomProperties() const { return roomProperties_; }
    std::uint32_t roomMaxPlayers() const { return roomMaxPlayers_; }
    const std::vector<Player>& playerList() const { return players_; }
    std::vector<Player> otherPlayers() const;
    std::size_t playerCount() const { return players_.size(); }
    std::int32_t localActorNumber() const { return localActor_; }

    void addListener(RealtimeListener* listener);
    void removeListener(RealtimeListener* listener);
    EventHandlerId addEventHandler(EventHandler handler);
    void removeEventHandler(EventHandlerId id);

protected:
    enum class TransportState { Connecting, Open, Closed };

    // Transport: start connecting, queue a frame, push queued frames now, make progress, close.
    virtual void openTransport(const RealtimeSettings& settings) = 0;
    virtual void transmit(std::string frame) = 0;
    virtual void flushTransport() = 0;
    virtual void pollTransport() = 0;
    virtual void closeTransport() = 0;
    virtual TransportState transportState() const = 0;
    // Next frame received, if any; and why the transport closed.
    virtual bool nextFrame(std::string& frame) = 0;
    virtual std::string transportCloseReason() const = 0;

    virtual Clock::time_point now() const { return Clock::now(); }

private:
    enum class State { Disconnected, Connecting, Authenticating, Ready };

    bool ready(const char* operation) const;
    void send(const wire::RoomEnvelope& envelope);
    void handleFrame(const std::string& frame);
    void handleEnvelope(const wire::RoomEnvelope& envelope);
    void clearRoom();
    void lost(DisconnectCause cause);
    template <typename F>
    void notify(F&& f);

    State state_ = State::Disconnected;
    RealtimeSettings settings_;
    std::string playerName_;
    float backgroundTimeout_ = 0.0f;
    bool paused_ = false;
    Clock::time_point pausedAt_{};
    Clock::time_point lastSent_{};
    Clock::time_point lastReceived_{};
    bool inLobby_ = false;
    bool inRoom_ = false;
    bool leaving_ = false;
    bool authFailed_ = false;
    std::string roomName_;
    Properties roomProperties_;
    std::uint32_t roomMaxPlayers_ = 0;
    std::vector<Player> players_;
    std::int32_t localActor_ = 0;
    std::vector<RealtimeListener*> listeners_;
    std::vector<std::pair<EventHandlerId, EventHandler>> handlers_;
    EventHandlerId nextHandlerId_ = 1;
    wire::RoomEnvelope out_;
    wire::RoomEnvelope in_;
    PayloadValue payload_;
};

}  // namespace brimvale::platform
