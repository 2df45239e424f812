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

    // The member's connection dropped: it keeps its place without a session, what the room relays
    // meanwhile is kept for it, and the others receive "player away". Returns the member's away
    // generation (to tell this absence from a later one), or 0 when it is not kept: no other member
    // is connected to wait for it.
    std::uint64_t holdPlace(std::int32_t actor, std::uint32_t windowMs);
    // True while the member is still away in the absence `generation` names.
    bool stillAway(std::int32_t actor, std::uint64_t generation) const;
    // The account `userId` comes back to the place it holds: the session receives "room joined" as the
    // same actor and then every frame it missed, the others "player back". The actor, or 0 when this
    // account holds no place here.
    std::int32_t reclaim(const std::shared_ptr<RoomSession>& session, const std::string& userId,
                         std::uint32_t windowMs);

    // Most a member that is away may miss before its place is given up: a match's events for minutes.
    static constexpr std::size_t kMaxMissedBytes = 4u << 20;

private:
    struct Member {
        std::int32_t actor;
        std::shared_ptr<RoomSession> session;  // none while the member is away
        std::string name;
        std::string userId;
        std::uint64_t awayGeneration = 0;  // the running absence; 0 while connected
        std::vector<std::string> missed;   // frames relayed while away, in order
        std::size_t missedBytes = 0;
        bool missedTooMuch = false;  // its place can no longer be restored
    };

    void keepFor(Member& m, std::string_view frame);
    void fillJoined(wire::RoomJoined* joined, std::int32_t actor, const RoomSettings* settings) const;

    std::string name_;
    std::string instanceId_;
    std::atomic<std::uint64_t>* relayed_;
    mutable std::mutex mutex_;  // guards members_ and properties_; held while connections queue a frame
    std::vector<Member> members_;
    protocol::Properties properties_;
    std::atomic<int> table_{0};              // "tbl" of properties_, read on the relay path without the lock
    std::shared_ptr<MatchWitness> witness_;  // set before the first member is admitted
    RoomSettings settings_;  // as admitted last, for the joined frame of a member that comes back
    std::uint64_t nextAwayGeneration_ = 1;
};

}  // namespace brimvale::server
