// One live room of the room service: its members and their traffic. The directory strand admits and
// removes players; sessions hand it events to relay on their own strands. Every call may be made from
// any thread: a short lock over the members orders what each of them receives, and the frames go
// straight into the members' connections without a hop through another executor.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "brimvale_wire.pb.h"
#include "server/realtime/room_directory.h"
#include "server/ws/ws_connection.h"

namespace brimvale::server {

class RoomSession;
class MatchWitness;

class Room : public std::enable_shared_from_this<Room> {
public:
    Room(std::string name, std::atomic<std::uint64_t>* relayed);

    const std::string& name() const { return name_; }
    // Random, fixed for the room's lifetime: tells this room from a later one of the same name.
    const std::string& instanceId() const { return instanceId_; }

    // The user ids of the members and the room's properties as they stand now.
    std::vector<std::string> memberIds() const;
    protocol::Properties properties() const;
    // Called by the directory strand with the properties after each change, so that they can be read
    // from any thread.
    void noteProperties(protocol::Properties properties);

    // Adds a player; it receives "room created" (when it made the room) and "room joined", the others
    // "player entered".
    void admit(std::shared_ptr<RoomSession> session, std::int32_t actor, std::string playerName,
               std::string userId, RoomSettings settings, bool created);
    // Removes a player; the others receive "player left", and a player that left by itself "room left".
    void remove(std::int32_t actor, wire::PlayerLeft::Reason reason);
    // Hands an event message to every member except its sender, in the order relay was called.
    void relay(std::int32_t sender, std::string_view message);
    // Hands a frame to every member.
    void broadcast(const Frame& frame);

    // From now on every relayed event is also handed to `witness`, which verifies it off this path.
    void attachWitness(std::shared_ptr<MatchWitness> witness);
    // Ends the match against `cheater`: the others receive "the shooter lost" from it, the cheater "the
    // shooter won" from the other player, so that every table shows the same winner.
    void endMatchAgainst(std::int32_t cheater);

private:
    struct Member {
        std::int32_t actor;
        std::shared_ptr<RoomSession> session;
        std::string name;
        std::string userId;
    };

    std::string name_;
    std::string instanceId_;
    std::atomic<std::uint64_t>* relayed_;
    mutable std::mutex mutex_;  // guards members_ and properties_; held while connections queue a frame
    std::vector<Member> members_;
    protocol::Properties properties_;
    std::atomic<int> table_{0};              // "tbl" of properties_, read on the relay path without the lock
    std::shared_ptr<MatchWitness> witness_;  // set before the first member is admitted
};

}  // namespace brimvale::server
