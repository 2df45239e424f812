// In-process stand-in for the chat service, for the game's unit tests. Same rules as the service:
// authentication by the tokens it issued, status numbers 0..6, status updates for exactly the users
// a client added as friends (current status at once when online, then every change, 0 when they go),
// private messages to a user id with a copy to the sender. Main thread only; answers arrive at each
// client's service().
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/chat/chat_client.h"

namespace brimvale::platform {

class FakeChatClient;

class FakeChatService {
public:
    explicit FakeChatService(std::string appId = "fake-chat-app", std::string appVersion = "1.0");
    ~FakeChatService();

    std::string issueToken(const std::string& playerId);
    ChatSettings settingsFor(const std::string& playerId);
    std::unique_ptr<FakeChatClient> makeClient(ChatListener* listener);
    void dropConnection(FakeChatClient& client);

private:
    friend class FakeChatClient;
    struct Connection {
        bool authenticated = false;
        std::string userId;
        std::int32_t status = 2;
        std::set<std::string> friends;
    };
    void attach(FakeChatClient* client);
    void detach(FakeChatClient* client);
    void receive(FakeChatClient* client, const std::string& frame);
    FakeChatClient* online(const std::string& userId);
    void deliver(FakeChatClient* client, const wire::ChatEnvelope& e);
    void tellWatchers(const std::string& userId, std::int32_t status);

    std::string appId_;
    std::string appVersion_;
    std::map<std::string, std::string> tokens_;
    std::map<FakeChatClient*, Connection> connections_;
};

class FakeChatClient : public ChatClient {
public:
    FakeChatClient(FakeChatService* service, ChatListener* listener)
        : ChatClient(listener), service_(service) {}
    ~FakeChatClient() override;

protected:
    void openTransport(const ChatSettings& settings) override;
    void transmit(std::string frame) override { outbox_.push_back(std::move(frame)); }
    void flushTransport() override;
    void pollTransport() override { flushTransport(); }
    void closeTransport() override;
    TransportState transportState() const override { return state_; }
    bool nextFrame(std::string& frame) override;
    std::string transportCloseReason() const override { return closeReason_; }

private:
    friend class FakeChatService;
    FakeChatService* service_;
    TransportState state_ = TransportState::Closed;
    std::deque<std::string> outbox_;
    std::deque<std::string> inbox_;
    std::string closeReason_;
};

}  // namespace brimvale::platform
