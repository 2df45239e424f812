// The matches of the live rooms as the coin operations see them: which players paid the entry fee of
// which match of a room, and what each of them reported as the result. A match is numbered within its
// room; a rematch in the same room is the next number. Kept in memory, like the rooms themselves.
// Thread-safe; each room's matches are changed under that room's own lock, held by the caller through
// `RoomMatches::mutex` while it charges or pays.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brimvale::server {

// What the room service tells about one live room: a id unique to this room's lifetime (a room name can
// be used again after its room has gone), the player ids of its members and its table ("tbl").
struct MatchRoom {
    std::string instanceId;
    std::vector<std::string> playerIds;
    std::optional<int> table;
};

// The room named so, or nothing when no such room is live. Called from the backend's workers.
using MatchRoomLookup = std::function<std::optional<MatchRoom>(const std::string& roomName)>;

struct MatchRecord {
    std::int64_t fee = 0;
    std::string roomName;                        // the room it is played in
    std::vector<std::string> paid;               // the players whose fee was taken, at most two
    std::map<std::string, std::string> reports;  // reporting player -> the winner it reported
};

struct RoomMatches {
    std::mutex mutex;           // guards the members below
    std::uint64_t current = 0;  // number of the latest match; 0 before the first
    std::map<std::uint64_t, MatchRecord> matches;
    std::int64_t touchedAt = 0;
};

class MatchBook {
public:
    // The matches of a room instance, made on first use.
    std::shared_ptr<RoomMatches> room(const std::string& instanceId, std::int64_t now);
    // The matches of a room instance, or null when none was ever started.
    std::shared_ptr<RoomMatches> find(const std::string& instanceId);

    // The reference of match `number` of a room instance, and back.
    static std::string matchId(const std::string& instanceId, std::uint64_t number);
    static bool parseMatchId(const std::string& matchId, std::string& instanceId, std::uint64_t& number);

    // Older matches of a room are forgotten once it has this many; rooms untouched this long are
    // forgotten when the book grows.
    static constexpr std::size_t kMatchesKept = 4;
    static constexpr std::int64_t kIdleSeconds = 6 * 3600;

private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<RoomMatches>, std::less<>> rooms_;
};

}  // namespace brimvale::server
