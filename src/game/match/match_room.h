// MatchRoom: how the table reaches the realtime room service — sending match events to the other
// device (reliable, to the others only, not cached), flushing the outgoing queue, the background
// time-out, and handing received events to the handlers the table and the winner screen add.
// The program connects it to the room client through a Link; without one, or outside a room, a send
// is refused with the service's warning in the log and has no other effect. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace game {

// One match-event payload in the table's own types: none, int, bool, string, vector, quaternion,
// vector array (the kinds of the wire, in the same order).
using MatchPayload = std::variant<std::monostate, std::int32_t, bool, std::string, engine::Vec3, engine::Quat,
                                  std::vector<engine::Vec3>>;

class MatchRoom {
public:
    using Handler = std::function<void(std::uint8_t code, const MatchPayload& payload, int senderId)>;
    using HandlerId = std::uint64_t;

    // The room client as the table needs it.
    class Link {
    public:
        virtual ~Link() = default;
        // False when the service refused the send (it logs why).
        virtual bool raiseEvent(std::uint8_t code, const MatchPayload& payload) = 0;
        virtual void sendOutgoingCommands() = 0;
        virtual void setBackgroundTimeout(float seconds) = 0;
    };

    static void setLink(Link* link);
    static Link* link();

    static bool raise(std::uint8_t code, const MatchPayload& payload);
    static void flush();
    static void setBackgroundTimeout(float seconds);

    static HandlerId addHandler(Handler handler);
    static void removeHandler(HandlerId id);
    static std::size_t handlerCount();
    // Gives a received event to every handler, in the order they were added.
    static void deliver(std::uint8_t code, const MatchPayload& payload, int senderId);

    static const char* kindName(const MatchPayload& payload);
};

}  // namespace game
