// ChatClient over a service session: the chat service's wire format (ChatEnvelope) on any
// ClientTransport. The WebSocket client and the fake's client are this class on their transports.
// Main thread only; notifications come from service(). The listener must not destroy the client from
// inside a callback.
#pragma once

#include <memory>

#include "brimvale_wire.pb.h"
#include "platform/chat/chat_client.h"
#include "platform/net/client_transport.h"
#include "platform/net/service_session.h"

namespace brimvale::platform {

class ChatSessionClient : public ChatClient, private SessionProtocol {
public:
    ChatSessionClient(ChatListener* listener, std::unique_ptr<ClientTransport> transport,
                      SessionClock clock = {});
    ~ChatSessionClient() override;

    bool connect(const ChatSettings& settings) override;
    void service() override { session_.service(); }
    bool subscribe(const std::vector<std::string>& channels) override;
    bool setOnlineStatus(std::int32_t status) override;
    bool addFriends(const std::vector<std::string>& userIds) override;
    bool removeFriends(const std::vector<std::string>& userIds) override;
    bool sendPrivateMessage(const std::string& target, const std::string& message) override;
    void disconnect() override { session_.disconnect(); }

    void setBackgroundTimeout(float seconds) override { session_.setBackgroundTimeout(seconds); }
    float backgroundTimeout() const override { return session_.backgroundTimeout(); }
    void applicationPaused(bool paused) override { session_.applicationPaused(paused); }

    bool isConnected() const override { return session_.isReady(); }
    const std::string& userId() const override { return session_.settings().authValues.userId; }

protected:
    ClientTransport& transport() { return *transport_; }

private:
    std::string authenticateFrame(const SessionSettings& settings) override;
    std::string pingFrame() override;
    std::string keepInBackgroundFrame(std::chrono::milliseconds time) override;
    void onFrame(const std::string& frame) override;
    void onSessionEnded(DisconnectCause cause) override;

    void send(const wire::ChatEnvelope& envelope);
    void handle(const wire::ChatEnvelope& envelope);

    ChatListener* listener_;
    std::unique_ptr<ClientTransport> transport_;
    ServiceSession session_;
    wire::ChatEnvelope out_;
    wire::ChatEnvelope in_;
};

}  // namespace brimvale::platform
