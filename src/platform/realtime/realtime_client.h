// The game's view of the realtime room service: connection with custom authentication, lobby, random
// join, room creation and joins, room properties, the player list, match events, leaving and the
// background time-out, with their notifications. Plain C++ only, so the game includes it without the
// wire format. Single-threaded: every call and every notification happens on the main thread;
// notifications and events come from service(), which the frame loop calls once per frame. A listener
// or event handler must not destroy the client from inside a callback. Implemented over a service
// session by the WebSocket client (platform/net) and by the in-process fake (platform/fakes).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
    // The connection dropped while in a room whose place the service keeps: the client reconnects and
    // takes its place again (onReconnected), or gives up when the place is gone (onDisconnected).
    // Events raised meanwhile are sent once the place is back.
    virtual void onReconnecting() {}
    virtual void onReconnected() {}
    // Another player's connection dropped; the service keeps its place for a while (it comes back
    // with onPlayerBack, or leaves with onPlayerLeftRoom).
    virtual void onPlayerAway(const Player& /*player*/) {}
    virtual void onPlayerBack(const Player& /*player*/) {}
};

using EventHandler =
    std::function<void(std::uint8_t code, const PayloadValue& payload, std::int32_t senderId)>;
using EventHandlerId = std::uint64_t;

class RealtimeClient {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~RealtimeClient() = default;

    // Operations. Each returns false (and logs why) when it cannot be sent in the current state.
    virtual bool connect(const RealtimeSettings& settings) = 0;
    virtual bool joinLobby() = 0;
    virtual bool joinRandomRoom(const Properties& expectedProperties,
                                std::uint32_t expectedMaxPlayers = 0) = 0;
    virtual bool createRoom(const std::string& roomName, const RoomOptions& options) = 0;
    virtual bool joinRoom(const std::string& roomName) = 0;
    virtual bool joinOrCreateRoom(const std::string& roomName, const RoomOptions& options) = 0;
    virtual bool setRoomProperties(const Properties& properties) = 0;
    // Refused (a logged warning, false) outside a room and for codes above 199.
    virtual bool raiseEvent(std::uint8_t code, const PayloadValue& payload,
                            const RaiseEventOptions& options = {}) = 0;
    virtual bool leaveRoom() = 0;
    virtual void disconnect() = 0;

    // Seconds the connection survives while the app is in the background; 0.1 or less switches it off.
    virtual void setBackgroundTimeout(float seconds) = 0;
    virtual float backgroundTimeout() const = 0;
    // The app was paused (true) or resumed (false); the engine's pause hook calls this.
    virtual void applicationPaused(bool paused) = 0;
    // Sends what is queued now, without waiting for the next frame.
    virtual void sendOutgoingCommands() = 0;
    // The per-frame step: network progress, heartbeats, then the notifications that arrived.
    virtual void service() = 0;

    virtual void setPlayerName(const std::string& name) = 0;
    virtual const std::string& playerName() const = 0;

    virtual bool isConnected() const = 0;
    virtual bool isConnectedAndReady() const = 0;
    virtual bool inLobby() const = 0;
    virtual bool inRoom() const = 0;
    // In a room, with the connection lost and being made again.
    virtual bool reconnecting() const { return false; }
    virtual const std::string& roomName() const = 0;
    virtual const Properties& roomProperties() const = 0;
    virtual std::uint32_t roomMaxPlayers() const = 0;
    virtual const std::vector<Player>& playerList() const = 0;
    virtual std::vector<Player> otherPlayers() const = 0;
    virtual std::size_t playerCount() const = 0;
    virtual std::int32_t localActorNumber() const = 0;

    virtual void addListener(RealtimeListener* listener) = 0;
    virtual void removeListener(RealtimeListener* listener) = 0;
    virtual EventHandlerId addEventHandler(EventHandler handler) = 0;
    virtual void removeEventHandler(EventHandlerId id) = 0;
};

}  // namespace brimvale::platform
