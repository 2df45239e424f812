/*
 * Carries match events between the table and a room connection, in both directions. Outgoing
 * events pass from raiseMatchEvent through the registered room to its Link; incoming ones enter at
 * deliver, are checked against the protocol's rules and then go to the handlers. The handler list
 * is shared state: the room owns it, while subscriptions refer to it weakly, so either side may be
 * destroyed first.
 */
#include "game/match/match_room.h"

#include <cassert>

#include "engine/log/log.h"
#include "game/core/game_manager.h"

namespace game {

namespace proto = brimvale::protocol;

// kindOf turns the variant's index straight into a PayloadKind, so reordering or adding
// alternatives would mislabel payloads. The count and three of the positions are pinned here; a
// string, for instance, has to stay at index 3.
static_assert(std::variant_size_v<MatchPayload> == 7 &&
                  std::is_same_v<std::variant_alternative_t<1, MatchPayload>, std::int32_t> &&
                  std::is_same_v<std::variant_alternative_t<3, MatchPayload>, std::string> &&
                  std::is_same_v<std::variant_alternative_t<6, MatchPayload>, std::vector<engine::Vec3>>,
              "MatchPayload's alternatives must follow the order of PayloadKind");

proto::PayloadKind MatchRoom::kindOf(const MatchPayload& payload) {
    return static_cast<proto::PayloadKind>(payload.index());
}

proto::PayloadCheck MatchRoom::check(std::uint8_t code, const MatchPayload& payload) {
    const auto* array = std::get_if<std::vector<engine::Vec3>>(&payload);
    // The length is taken from vector arrays only; other kinds pass 0.
    return proto::checkMatchPayload(code, kindOf(payload), array ? array->size() : 0);
}

namespace {
// With NDEBUG the assert disappears and both parameters go unused, hence the attributes.
void assertFits([[maybe_unused]] MatchEvent code, [[maybe_unused]] const MatchPayload& payload) {
    assert(MatchRoom::check(static_cast<std::uint8_t>(code), payload) == proto::PayloadCheck::Fits &&
           "match event sent with a payload that does not fit its code (kind or vector count)");
}
}  // namespace

bool MatchRoom::raise(MatchEvent code, const MatchPayload& payload) {
    assertFits(code, payload);
    if (link_ == nullptr) {
        engine::log().warn("raiseEvent({}) refused: not in a room", static_cast<int>(code));
        return false;
    }
    return link_->raiseEvent(static_cast<std::uint8_t>(code), payload);
}

void MatchRoom::flush() {
    if (link_) link_->sendOutgoingCommands();
}

void MatchRoom::setBackgroundTimeout(float seconds) {
    if (link_) link_->setBackgroundTimeout(seconds);
}

// Ids start at 1 and are not reused, which leaves 0 to mean "no handler" in a Subscription.
struct MatchRoom::Subscription::State {
    std::vector<std::pair<HandlerId, Handler>> handlers;
    HandlerId nextId = 1;
};

MatchRoom::MatchRoom() : state_(std::make_shared<Subscription::State>()) {}

// Another room registered in the meantime keeps its place. Destroying state_ afterwards expires
// the remaining subscriptions, whose reset then finds nothing to remove.
MatchRoom::~MatchRoom() {
    GameManager& gm = GameManager::Instance();
    if (gm.matchRoom == this) gm.matchRoom = nullptr;
}

// The source's id becomes 0 and its weak pointer empty, so its destructor does not remove the
// handler that has just moved here.
MatchRoom::Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

MatchRoom::Subscription& MatchRoom::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The handler held so far has to be removed before its id is overwritten; otherwise it
        // would stay in the room with no subscription able to remove it.
        reset();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// Can be called repeatedly: after the first call the weak pointer is empty and the id is 0, so
// later calls change nothing.
void MatchRoom::Subscription::reset() {
    if (auto state = state_.lock()) {
        auto& h = state->handlers;
        for (auto it = h.begin(); it != h.end(); ++it)
            if (it->first == id_) {
                h.erase(it);
                break;
            }
    }
    state_.reset();
    id_ = 0;
}

bool MatchRoom::Subscription::active() const {
    return id_ != 0 && !state_.expired();
}

MatchRoom::Subscription MatchRoom::addHandler(Handler handler) {
    const HandlerId id = state_->nextId++;
    state_->handlers.emplace_back(id, std::move(handler));
    return Subscription(state_, id);
}

std::size_t MatchRoom::handlerCount() const {
    return state_->handlers.size();
}

void MatchRoom::deliver(std::uint8_t code, const MatchPayload& payload, int senderId) {
    // The other device is outside input: what does not fit is dropped here, once for all handlers, so
    // that no handler sees a payload it cannot use and the table stays as it was.
    switch (check(code, payload)) {
        case proto::PayloadCheck::Fits:
            break;
        case proto::PayloadCheck::UnknownCode:
            engine::log().warn("match event {} dropped: not a code of the match events", code);
            return;
        case proto::PayloadCheck::WrongKind:
            engine::log().warn("match event {} dropped: payload {} where {} belongs", code,
                               proto::payloadKindName(kindOf(payload)),
                               proto::payloadKindName(proto::findMatchEvent(code)->kind));
            return;
        case proto::PayloadCheck::WrongLength:
            engine::log().warn("match event {} dropped: {} vectors where {} belong", code,
                               std::get<std::vector<engine::Vec3>>(payload).size(),
                               proto::findMatchEvent(code)->length);
            return;
    }
    // A handler may remove itself (the winner screen on a rematch): deliver to a snapshot, skipping
    // handlers removed meanwhile.
    const auto snapshot = state_->handlers;
    for (const auto& [id, fn] : snapshot) {
        bool still = false;
        for (const auto& live : state_->handlers) still = still || live.first == id;
        if (still) fn(static_cast<MatchEvent>(code), payload, senderId);
    }
}

bool raiseMatchEvent(MatchEvent code, const MatchPayload& payload) {
    // Asserted before the early returns, so a misfitting payload shows up in a debug build even
    // offline or without a room.
    assertFits(code, payload);
    GameManager& gm = GameManager::Instance();
    // Offline, events other than pause events end here with false and no warning, before any room
    // is looked up.
    if (gm.offlineMode && !proto::matchEventInfo(code).pause) return false;
    if (gm.matchRoom == nullptr) {
        engine::log().warn("raiseEvent({}) refused: not in a room", static_cast<int>(code));
        return false;
    }
    return gm.matchRoom->raise(code, payload);
}

}  // namespace game
