// In-process stand-in for the realtime room service, for the game's unit tests. It applies the
// service's rules: authentication by the tokens it issued, random-join matching, room options,
// events delivered in order to the other players only and refused outside a room, player left on
// leave and on a dropped connection, rooms gone with their last player. Main thread only: a client's
// frames reach the fake when it flushes or services, and answers arrive at each client's service().
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/realtime/realtime_client.h"

namespace brimvale::platform {

class FakeRealtimeClient;

class FakeRealtimeService {
public:
    explicit FakeRealtimeService(std::string appId = "fake-realtime-app", std::string gameVersion = "1.0");
    ~FakeRealtimeService();

    const std::string& appId() const { return appId_; }
    // A token the fake accepts for `playerId` (the backend's part in the real system).
    std::string issueToken(const std::string& playerId);
    std::unique_ptr<FakeRealtimeClient> makeClient();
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
        FakeRealtimeClient* client;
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

    void attach(FakeRealtimeClient* client);
    void detach(FakeRealtimeClient* client, wire::PlayerLeft::Reason reason);
    void receive(FakeRealtimeClient* client, const std::string& frame);
    void handle(FakeRealtimeClient* client, Connection& c, const wire::RoomEnvelope& e);
    void enter(FakeRealtimeClient* client, Connection& c, const std::string& name,
               const std::string& playerName, bool created);
    void leave(FakeRealtimeClient* client, Connection& c, wire::PlayerLeft::Reason reason);
    void fail(FakeRealtimeClient* client, wire::OperationFailed::Operation op, std::int32_t code,
              const char* message);
    void deliver(FakeRealtimeClient* client, const wire::RoomEnvelope& e);

    std::string appId_;
    std::string gameVersion_;
    std::map<std::string, std::string> tokens_;  // token -> player id
    std::map<FakeRealtimeClient*, Connection> connections_;
    std::map<std::string, Room> rooms_;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t relayed_ = 0;
};

class FakeRealtimeClient : public RealtimeClient {
public:
    explicit FakeRealtimeClient(FakeRealtimeService* service) : service_(service) {}
    ~FakeRealtimeClient() override;

protected:
    void openTransport(const RealtimeSettings& settings) override;
    void transmit(std::string frame) override { outbox_.push_back(std::move(frame)); }
    void flushTransport() override;
    void pollTransport() override { flushTransport(); }
    void closeTransport() override;
    TransportState transportState() const override { return state_; }
    bool nextFrame(std::string& frame) override;
    std::string transportCloseReason() const override { return closeReason_; }

private:
    friend class FakeRealtimeService;
    FakeRealtimeService* service_;
    TransportState state_ = TransportState::Closed;
    std::deque<std::string> outbox_;
    std::deque<std::string> inbox_;
    std::string closeReason_;
    bool closeAfterInbox_ = false;
};

}  // namespace brimvale::platform
