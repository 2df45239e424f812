/*
 * Decides who gets into which room and counts the players, without touching connections or taking
 * locks. rooms_ holds the records by name, and joinable_ lists, by creation order, those a random
 * join may consider; refreshJoinable has to run after a player count changes to keep the two in
 * step. Successful creates and joins end in the private admit, which takes a slot and hands out an
 * actor number, and leave gives the slot back.
 */
#include "server/realtime/room_directory.h"

#include <fmt/format.h>

namespace brimvale::server {

using protocol::Properties;

namespace {
constexpr std::size_t kMaxRoomNameLength = 128;
}

RoomDirectory::RoomDirectory(RoomFactory factory, void* context, std::uint64_t nameSeed)
    : factory_(factory), context_(context), nameSeed_(nameSeed) {}

std::string RoomDirectory::freshName() {
    // Loops because a client may have chosen this very name for its own room. Seed 0xabc with
    // order 1 gives "000000000abc-1"; the record created next takes order 2, as both draw on one
    // counter.
    for (;;) {
        // The seed makes names of one server run differ from the last run's, which clients may still hold.
        auto name = fmt::format("{:012x}-{}", nameSeed_ & 0xffffffffffffULL, nextOrder_++);
        if (rooms_.find(name) == rooms_.end()) return name;
    }
}

Admission RoomDirectory::create(const std::string& requested, RoomSettings settings) {
    if (requested.size() > kMaxRoomNameLength) {
        return Admission{nullptr, 0, false, protocol::kInvalidArgument, "room name too long"};
    }
    std::string name = requested.empty() ? freshName() : requested;
    if (rooms_.find(name) != rooms_.end()) {
        return Admission{nullptr, 0, false, protocol::kGameIdAlreadyExists,
                         "a room with this name already exists"};
    }
    RoomRecord record;
    record.name = name;
    record.order = nextOrder_++;
    record.settings = std::move(settings);
    record.room = factory_(context_, name);
    auto [it, inserted] = rooms_.emplace(name, std::move(record));
    // The creator skips join's open and full checks, so a room made closed still takes in its
    // maker.
    Admission result = admit(it->second);
    result.created = true;
    return result;
}

Admission RoomDirectory::join(const std::string& name) {
    auto it = rooms_.find(name);
    if (it == rooms_.end())
        return Admission{nullptr, 0, false, protocol::kGameDoesNotExist, "room does not exist"};
    const auto& s = it->second.settings;
    if (!s.isOpen) return Admission{nullptr, 0, false, protocol::kGameClosed, "room is closed"};
    if (s.maxPlayers != 0 && it->second.playerCount >= s.maxPlayers) {
        return Admission{nullptr, 0, false, protocol::kGameFull, "room is full"};
    }
    return admit(it->second);
}

Admission RoomDirectory::joinOrCreate(const std::string& name, RoomSettings settings) {
    if (name.empty())
        return Admission{nullptr, 0, false, protocol::kInvalidArgument, "a room name is needed"};
    // A closed or full room of this name yields join's error; it is never replaced by a new one.
    if (rooms_.find(name) != rooms_.end()) return join(name);
    return create(name, std::move(settings));
}

Admission RoomDirectory::joinRandom(const Properties& expected, std::uint32_t maxPlayers) {
    for (const auto& [order, name] : joinable_) {
        // The lookup needs no check, because leave erases a finished room from both maps.
        auto& record = rooms_.find(name)->second;
        const auto& s = record.settings;
        if (!protocol::joinableAtRandom(s.isVisible, s.isOpen, s.maxPlayers, record.playerCount,
                                        maxPlayers)) {
            continue;
        }
        if (!protocol::matchesExpectedProperties(s.properties, s.lobbyProperties, expected)) continue;
        // When this player fills the room, admit erases the joinable_ entry the loop stands on, so
        // the loop must end here.
        return admit(record);
    }
    return Admission{nullptr, 0, false, protocol::kNoMatchFound, "no match found"};
}

Admission RoomDirectory::admit(RoomRecord& record) {
    ++record.playerCount;
    Admission result;
    result.record = &record;
    // Numbers are not reused while the record lives: if actor 1 leaves a room of 1 and 2, the next
    // player becomes 3.
    result.actor = record.nextActor++;
    refreshJoinable(record);
    return result;
}

bool RoomDirectory::leave(const std::string& name, const Room* room) {
    auto it = rooms_.find(name);
    // The pointer is compared as well because the name may by now belong to a later room, whose
    // count must not change.
    if (it == rooms_.end() || it->second.room.get() != room) return false;
    if (it->second.playerCount > 0) --it->second.playerCount;
    if (it->second.playerCount == 0) {
        joinable_.erase(it->second.order);
        rooms_.erase(it);
        return true;
    }
    refreshJoinable(it->second);
    return false;
}

RoomRecord* RoomDirectory::setProperties(const std::string& name, const Room* room,
                                         const Properties& changes) {
    auto it = rooms_.find(name);
    if (it == rooms_.end() || it->second.room.get() != room) return nullptr;
    auto& props = it->second.settings.properties;
    for (const auto& [key, value] : changes) {
        // A none value deletes the key and other values overwrite it, while keys absent from
        // changes keep what they had.
        if (std::holds_alternative<std::monostate>(value)) {
            props.erase(key);
        } else {
            props.insert_or_assign(key, value);
        }
    }
    refreshJoinable(it->second);
    return &it->second;
}

void RoomDirectory::refreshJoinable(const RoomRecord& record) {
    const auto& s = record.settings;
    if (protocol::joinableAtRandom(s.isVisible, s.isOpen, s.maxPlayers, record.playerCount, 0)) {
        joinable_.insert_or_assign(record.order, record.name);
    } else {
        joinable_.erase(record.order);
    }
}

}  // namespace brimvale::server
