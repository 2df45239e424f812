/*
 * Keeps one shared RoomMatches per room instance and converts between match references and their
 * parts. mutex_ guards only the map; the matches themselves are guarded by each room's own mutex,
 * which room() takes while it holds mutex_. A caller holding a room's mutex must therefore not
 * call room() or find(), or two threads could deadlock.
 */
#include "server/backend/match_book.h"

#include <charconv>

namespace brimvale::server {

std::shared_ptr<RoomMatches> MatchBook::room(const std::string& instanceId, std::int64_t now) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(instanceId);
    if (it == rooms_.end()) {
        // 4096 only triggers a sweep of idle rooms; if none is idle, the map still grows. A swept
        // room lives on for callers that hold its pointer.
        if (rooms_.size() >= 4096) {
            std::erase_if(rooms_, [now](const auto& entry) {
                std::lock_guard roomLock(entry.second->mutex);
                return now - entry.second->touchedAt > kIdleSeconds;
            });
        }
        it = rooms_.emplace(instanceId, std::make_shared<RoomMatches>()).first;
    }
    return it->second;
}

std::shared_ptr<RoomMatches> MatchBook::find(const std::string& instanceId) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(instanceId);
    return it == rooms_.end() ? nullptr : it->second;
}

std::string MatchBook::matchId(const std::string& instanceId, std::uint64_t number) {
    return instanceId + "/" + std::to_string(number);
}

bool MatchBook::parseMatchId(const std::string& matchId, std::string& instanceId, std::uint64_t& number) {
    // The last slash splits, so an instance id may itself contain slashes: "a/b/12" gives "a/b"
    // and 12. On failure instanceId is untouched, but number may already be overwritten.
    auto slash = matchId.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == matchId.size()) return false;
    const char* begin = matchId.data() + slash + 1;
    const char* end = matchId.data() + matchId.size();
    auto [p, ec] = std::from_chars(begin, end, number);
    if (ec != std::errc() || p != end || number == 0) return false;
    instanceId = matchId.substr(0, slash);
    return true;
}

}  // namespace brimvale::server
