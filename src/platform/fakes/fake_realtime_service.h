// In-process stand-in for the realtime room service, for the game's unit tests. It applies the
// service's rules: authentication by the tokens it issued, random-join matching, room options,
// events delivered in order to the other players only and refused outside a room, player left on
// leave and on a dropped connection, rooms gone with their last player. Its clients are the real
// session client on a loopback transport. Main thread only: a client's frames reach the fake when it
// flushes or services, and answers arrive at each client's service().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brimvale_wire.pb.h"
#include "platform/fakes/fake_tokens.h"
#include "platform/fakes/loopback_transport.h"
#include "platform/net/realtime_session_client.h"

namespace brimvale::platform {

class FakeRealtimeClient;

class FakeRealtimeService final : private LoopbackEndpoint {
public:
    explicit FakeRealtimeService(std::string appId = "fake-realtime-app", std::string gameVersion = "1.0");

    const std::string& appId() const { return tokens_.appId(); }
    // A token the fake accepts for `playerId` (the backend's part in the real system).
    std::string issueToken(const std::string& playerId);
    std::unique_ptr<FakeRealtimeClient> makeClient(SessionClock clock = {});
    // Settings that connect a fake client as `playerId` with a valid token.
    RealtimeSettings settingsFor(const std::string& playerId);

    // Drops a client's connection as a network loss would; the other players see it leave.
    void dropConnection(FakeRealtimeClient& client);

    std::size_t roomCount() const { return rooms_.size(); }
    std::uint64_t eventsRelayed() const { return relayed_; }

private:
    friend class FakeRealtimeClient;
    struct Member {
        std::int32_t actor;
        LoopbackTransport* client;
        std::string name;
        std::string userId;
    };
    struct Room {
        std::uint64_t order;
        wire::RoomOptions options;
        Properties properties;
        std::vector<Member> members;
        std::int32_t nextActor = 1;
    };
    struct Connection {
        bool authenticated = false;
        std::string userId;
        std::string room;
        std::int32_t actor = 0;
    };

    void attach(LoopbackTransport& client) override;
    void receive(LoopbackTransport& client, const std::string& frame) override;
    void detach(LoopbackTransport& client) override { remove(&client, wire::PlayerLeft::DISCONNECTED); }
    void remove(LoopbackTransport* client, wire::PlayerLeft::Reason reason);
    void handle(LoopbackTransport* client, Connection& c, const wire::RoomEnvelope& e);
    void enter(LoopbackTransport* client, Connection& c, const std::string& name,
               const std::string& playerName, bool created);
    void leave(LoopbackTransport* client, Connection& c, wire::PlayerLeft::Reason reason);
    void fail(LoopbackTransport* client, wire::OperationFailed::Operation op, std::int32_t code,
              const char* message);
    void deliver(LoopbackTransport* client, const wire::RoomEnvelope& e);

    FakeTokens tokens_;
    std::map<LoopbackTransport*, Connection> connections_;
    std::map<std::string, Room> rooms_;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t relayed_ = 0;
};

class FakeRealtimeClient final : public RealtimeSessionClient {
public:
    explicit FakeRealtimeClient(FakeRealtimeService* service, SessionClock clock = {})
        : RealtimeSessionClient(std::make_unique<LoopbackTransport>(static_cast<LoopbackEndpoint*>(service)),
                                std::move(clock)) {}

    LoopbackTransport& loopback() { return static_cast<LoopbackTransport&>(transport()); }
};

}  // namespace brimvale::platform
