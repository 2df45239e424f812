// The game's view of the chat service: connection with custom authentication, the per-frame service
// step, channel subscription, own online status, friends whose status is watched, private messages and
// the background time-out. Plain C++ only, so the game includes it without the wire format.
// Single-threaded: calls and notifications on the main thread; notifications come from service(),
// which the session manager runs once per frame. A listener must not destroy the client from a callback.
// Implemented over a service session by the WebSocket client (platform/net) and the fake (platform/fakes).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/realtime/realtime_client.h"

namespace brimvale::platform {

struct ChatSettings {
    std::string host = "127.0.0.1";
    unsigned short port = 0;
    std::string path = "/chat";
    std::string appId;
    std::string appVersion = "1.0";
    AuthenticationValues authValues;
    std::chrono::milliseconds heartbeatInterval{2000};
    std::chrono::milliseconds serverTimeout{15000};
};

class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void onConnected() {}
    virtual void onDisconnected() {}
    virtual void onSubscribed(const std::vector<std::string>& /*channels*/,
                              const std::vector<bool>& /*results*/) {}
    virtual void onStatusUpdate(const std::string& /*user*/, std::int32_t /*status*/) {}
    virtual void onPrivateMessage(const std::string& /*sender*/, const std::string& /*message*/,
                                  const std::string& /*channelName*/) {}
};

class ChatClient {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~ChatClient() = default;

    // Each returns false (and logs why) when it cannot be sent now.
    virtual bool connect(const ChatSettings& settings) = 0;
    virtual void service() = 0;
    virtual bool subscribe(const std::vector<std::string>& channels) = 0;
    virtual bool setOnlineStatus(std::int32_t status) = 0;
    virtual bool addFriends(const std::vector<std::string>& userIds) = 0;
    virtual bool removeFriends(const std::vector<std::string>& userIds) = 0;
    virtual bool sendPrivateMessage(const std::string& target, const std::string& message) = 0;
    virtual void disconnect() = 0;

    // Seconds the connection survives while the app is in the background; 0.1 or less switches it off.
    virtual void setBackgroundTimeout(float seconds) = 0;
    virtual float backgroundTimeout() const = 0;
    // The app was paused (true) or resumed (false); the engine's pause hook calls this.
    virtual void applicationPaused(bool paused) = 0;

    virtual bool isConnected() const = 0;
    virtual const std::string& userId() const = 0;
};

}  // namespace brimvale::platform
