// The game's chat service client: connection with custom authentication, the per-frame service step,
// channel subscription, own online status, friends whose status is watched and private messages.
// Single-threaded: calls and notifications on the main thread; notifications come from service(),
// which the session manager runs once per frame. A listener must not destroy the client from a callback.
// Subclasses provide the transport (the WebSocket client, or the in-process fake).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "brimvale_wire.pb.h"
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

    explicit ChatClient(ChatListener* listener) : listener_(listener) {}
    virtual ~ChatClient() = default;

    // Each returns false (and logs why) when it cannot be sent now.
    bool connect(const ChatSettings& settings);
    void service();
    bool subscribe(const std::vector<std::string>& channels);
    bool setOnlineStatus(std::int32_t status);
    bool addFriends(const std::vector<std::string>& userIds);
    bool removeFriends(const std::vector<std::string>& userIds);
    bool sendPrivateMessage(const std::string& target, const std::string& message);
    void disconnect();

    bool isConnected() const { return state_ == State::Ready; }
    const std::string& userId() const { return settings_.authValues.userId; }

protected:
    enum class TransportState { Connecting, Open, Closed };
    virtual void openTransport(const ChatSettings& settings) = 0;
    virtual void transmit(std::string frame) = 0;
    virtual void flushTransport() = 0;
    virtual void pollTransport() = 0;
    virtual void closeTransport() = 0;
    virtual TransportState transportState() const = 0;
    virtual bool nextFrame(std::string& frame) = 0;
    virtual std::string transportCloseReason() const = 0;

private:
    enum class State { Disconnected, Connecting, Authenticating, Ready };
    bool ready(const char* operation) const;
    void send(const wire::ChatEnvelope& envelope);
    void handle(const wire::ChatEnvelope& envelope);
    void lost();

    ChatListener* listener_;
    State state_ = State::Disconnected;
    ChatSettings settings_;
    Clock::time_point lastSent_{};
    Clock::time_point lastReceived_{};
    wire::ChatEnvelope out_;
    wire::ChatEnvelope in_;
};

}  // namespace brimvale::platform
