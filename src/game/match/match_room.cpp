#include "game/match/match_room.h"

#include <utility>

#include "engine/log/log.h"

namespace game {

namespace {
MatchRoom::Link* gLink = nullptr;
std::vector<std::pair<MatchRoom::HandlerId, MatchRoom::Handler>>& handlers() {
    static std::vector<std::pair<MatchRoom::HandlerId, MatchRoom::Handler>> h;
    return h;
}
MatchRoom::HandlerId gNextId = 1;
}  // namespace

void MatchRoom::setLink(Link* link) {
    gLink = link;
}
MatchRoom::Link* MatchRoom::link() {
    return gLink;
}

bool MatchRoom::raise(std::uint8_t code, const MatchPayload& payload) {
    if (gLink == nullptr) {
        engine::log().warn("raiseEvent({}) refused: not in a room", code);
        return false;
    }
    return gLink->raiseEvent(code, payload);
}

void MatchRoom::flush() {
    if (gLink) gLink->sendOutgoingCommands();
}

void MatchRoom::setBackgroundTimeout(float seconds) {
    if (gLink) gLink->setBackgroundTimeout(seconds);
}

MatchRoom::HandlerId MatchRoom::addHandler(Handler handler) {
    handlers().emplace_back(gNextId, std::move(handler));
    return gNextId++;
}

void MatchRoom::removeHandler(HandlerId id) {
    auto& h = handlers();
    for (auto it = h.begin(); it != h.end(); ++it)
        if (it->first == id) {
            h.erase(it);
            return;
        }
}

std::size_t MatchRoom::handlerCount() {
    return handlers().size();
}

void MatchRoom::deliver(std::uint8_t code, const MatchPayload& payload, int senderId) {
    // A handler may remove itself (the winner screen on a rematch): deliver to a snapshot, skipping
    // handlers removed meanwhile.
    auto snapshot = handlers();
    for (auto& [id, fn] : snapshot) {
        bool still = false;
        for (auto& [liveId, liveFn] : handlers()) still = still || liveId == id;
        if (still) fn(code, payload, senderId);
    }
}

const char* MatchRoom::kindName(const MatchPayload& payload) {
    static const char* names[] = {"none", "int", "bool", "string", "vector", "quaternion", "vector array"};
    return names[payload.index()];
}

}  // namespace game
