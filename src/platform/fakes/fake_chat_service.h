// In-process stand-in for the chat service, for the game's unit tests. Same rules as the service:
// authentication by the tokens it issued, status numbers 0..6, status updates for exactly the users
// a client added as friends (current status at once when online, then every change, 0 when they go),
// private messages to a user id with a copy to the sender. Its clients are the real session client on
// a loopback transport. Main thread only; answers arrive at each client's service().
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "brimvale_wire.pb.h"
#include "platform/fakes/fake_tokens.h"
#include "platform/fakes/loopback_transport.h"
#include "platform/net/chat_session_client.h"

namespace brimvale::platform {

class FakeChatClient;

class FakeChatService final : private LoopbackEndpoint {
public:
    explicit FakeChatService(std::string appId = "fake-chat-app", std::string appVersion = "1.0");

    std::string issueToken(const std::string& playerId);
    ChatSettings settingsFor(const std::string& playerId);
    std::unique_ptr<FakeChatClient> makeClient(ChatListener* listener, SessionClock clock = {});
    void dropConnection(FakeChatClient& client);

private:
    friend class FakeChatClient;
    struct Connection {
        bool authenticated = false;
        std::string userId;
        std::int32_t status = 2;
        std::set<std::string> friends;
    };
    void attach(LoopbackTransport& client) override;
    void receive(LoopbackTransport& client, const std::string& frame) override;
    void detach(LoopbackTransport& client) override;
    LoopbackTransport* online(const std::string& userId);
    void deliver(LoopbackTransport* client, const wire::ChatEnvelope& e);
    void tellWatchers(const std::string& userId, std::int32_t status);

    FakeTokens tokens_;
    std::map<LoopbackTransport*, Connection> connections_;
};

class FakeChatClient final : public ChatSessionClient {
public:
    FakeChatClient(FakeChatService* service, ChatListener* listener, SessionClock clock = {})
        : ChatSessionClient(listener,
                            std::make_unique<LoopbackTransport>(static_cast<LoopbackEndpoint*>(service)),
                            std::move(clock)) {}

    LoopbackTransport& loopback() { return static_cast<LoopbackTransport&>(transport()); }
};

}  // namespace brimvale::platform
