// The directory of live rooms: names, options, properties and player counts, and the admission
// decisions of create, join by name, join-or-create and random join. Pure bookkeeping; the room
// service keeps one and uses it on its directory strand only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/payload_value.h"
#include "protocol/room_rules.h"

namespace brimvale::server {

class Room;

struct RoomSettings {
    std::uint32_t maxPlayers = 0;  // 0: no limit
    bool isVisible = true;
    bool isOpen = true;
    protocol::Properties properties;
    std::vector<std::string> lobbyProperties;
};

struct RoomRecord {
    std::string name;
    std::uint64_t order = 0;  // creation order: random joins take the oldest matching room
    RoomSettings settings;
    std::uint32_t playerCount = 0;
    std::int32_t nextActor = 1;
    std::shared_ptr<Room> room;
};

// Result of an admission: the room and the actor number given to the player, or an error code.
struct Admission {
    RoomRecord* record = nullptr;
    std::int32_t actor = 0;
    bool created = false;
    std::int32_t errorCode = 0;
    std::string message;
    bool ok() const { return record != nullptr; }
};

class RoomDirectory {
public:
    // Makes the service's room object for a new record.
    using RoomFactory = std::shared_ptr<Room> (*)(void* context, const std::string& name);

    RoomDirectory(RoomFactory factory, void* context, std::uint64_t nameSeed);

    Admission create(const std::string& name, RoomSettings settings);
    Admission join(const std::string& name);
    Admission joinOrCreate(const std::string& name, RoomSettings settings);
    Admission joinRandom(const protocol::Properties& expected, std::uint32_t maxPlayers);

    // One player of `room` left; the record goes when its last player has. True when it was removed.
    bool leave(const std::string& name, const Room* room);

    // Merges properties (a none value removes one). Null when the room is gone.
    RoomRecord* setProperties(const std::string& name, const Room* room, const protocol::Properties& changes);

    std::size_t size() const { return rooms_.size(); }
    std::size_t joinableCount() const { return joinable_.size(); }

private:
    Admission admit(RoomRecord& record);
    std::string freshName();
    void refreshJoinable(const RoomRecord& record);

    RoomFactory factory_;
    void* context_;
    std::map<std::string, RoomRecord, std::less<>> rooms_;
    std::map<std::uint64_t, std::string> joinable_;  // visible, open, not full; by creation order
    std::uint64_t nextOrder_ = 1;
    std::uint64_t nameSeed_;
};

}  // namespace brimvale::server
