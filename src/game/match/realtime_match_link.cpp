/*
 * Connects a MatchRoom to the realtime client and converts payloads between the table's types and
 * the protocol's. Sends come in through the Link interface, are converted by toWire and go to the
 * client; received events take the opposite path through fromWire into MatchRoom::deliver, which
 * does the checking. The connection lasts from constructor to destructor.
 */
#include "game/match/realtime_match_link.h"

#include <type_traits>

namespace game {

namespace proto = brimvale::protocol;

namespace {
proto::Vector3f toWire(engine::Vec3 v) {
    return {v.x, v.y, v.z};
}
engine::Vec3 fromWire(const proto::Vector3f& v) {
    return {v.x, v.y, v.z};
}
}  // namespace

proto::PayloadValue RealtimeMatchLink::toWire(const MatchPayload& payload) {
    return std::visit(
        [](const auto& v) -> proto::PayloadValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, engine::Vec3>) {
                // The game:: prefix is needed: inside a member function, plain toWire would find
                // the class's own toWire, which hides the free function for vectors.
                return game::toWire(v);
            } else if constexpr (std::is_same_v<T, engine::Quat>) {
                return proto::Quaternionf{v.x, v.y, v.z, v.w};
            } else if constexpr (std::is_same_v<T, std::vector<engine::Vec3>>) {
                proto::VectorArray out;
                out.reserve(v.size());
                for (const auto& e : v) out.push_back(game::toWire(e));
                return out;
            } else {
                // The remaining kinds (none, int, bool, string) have the same type on both sides
                // and convert directly into the result variant.
                return v;
            }
        },
        payload);
}

MatchPayload RealtimeMatchLink::fromWire(const proto::PayloadValue& payload) {
    return std::visit(
        [](const auto& v) -> MatchPayload {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, proto::Vector3f>) {
                return game::fromWire(v);
            } else if constexpr (std::is_same_v<T, proto::Quaternionf>) {
                return engine::Quat{v.x, v.y, v.z, v.w};
            } else if constexpr (std::is_same_v<T, proto::VectorArray>) {
                std::vector<engine::Vec3> out;
                out.reserve(v.size());
                for (const auto& e : v) out.push_back(game::fromWire(e));
                return out;
            } else {
                return v;
            }
        },
        payload);
}

RealtimeMatchLink::RealtimeMatchLink(MatchRoom& room, brimvale::platform::RealtimeClient& client)
    : room_(room), client_(client) {
    // The callback captures this, so the link has to stay at the same address for as long as the
    // handler is registered.
    handler_ = client_.addEventHandler(
        [this](std::uint8_t code, const proto::PayloadValue& payload, std::int32_t sender) {
            room_.deliver(code, fromWire(payload), sender);
        });
    room_.setLink(this);
}

RealtimeMatchLink::~RealtimeMatchLink() {
    // Removing the handler first ends the client's use of this. The room is held by reference and
    // used on the next line, so it has to outlive the link.
    client_.removeEventHandler(handler_);
    // A link set later by someone else stays in place.
    if (room_.link() == this) room_.setLink(nullptr);
}

bool RealtimeMatchLink::raiseEvent(std::uint8_t code, const MatchPayload& payload) {
    brimvale::platform::RaiseEventOptions options;
    options.reliable = true;
    options.receivers = brimvale::platform::ReceiverGroup::Others;
    options.cacheForLaterJoiners = false;
    // The client's result travels back through MatchRoom::raise to the caller of raiseMatchEvent.
    return client_.raiseEvent(code, toWire(payload), options);
}

void RealtimeMatchLink::sendOutgoingCommands() {
    client_.sendOutgoingCommands();
}

void RealtimeMatchLink::setBackgroundTimeout(float seconds) {
    client_.setBackgroundTimeout(seconds);
}

}  // namespace game
