// MatchRoom: how the table reaches the realtime room service — sending match events to the other
// device (reliable, to the others only, not cached), flushing the outgoing queue, the background
// time-out, and handing received events to the handlers the table and the winner screen add.
// Owned by whoever runs the match (the program, the scenario runner, a test) and registered in
// GameManager::matchRoom, which it clears when it goes. A handler lives as long as the Subscription
// returned for it, which can tell when the room has gone before it. The program connects it
// to the room client through a Link; without one, or outside a room, a send is refused with the
// service's warning in the log and has no other effect. Main thread only; a handler may remove itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "protocol/match_events.h"

namespace game {

using brimvale::protocol::MatchEvent;

// One match-event payload in the table's own types: none, int, bool, string, vector, quaternion,
// vector array (the kinds of the wire, in the same order).
using MatchPayload = std::variant<std::monostate, std::int32_t, bool, std::string, engine::Vec3, engine::Quat,
                                  std::vector<engine::Vec3>>;

class MatchRoom {
public:
    // Receives only events whose payload fits their code; the others are dropped before.
    using Handler = std::function<void(MatchEvent code, const MatchPayload& payload, int senderId)>;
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

    // Removes its handler when it is reset or destroyed, unless the room has gone first.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { reset(); }
        void reset();
        bool active() const;

    private:
        friend class MatchRoom;
        struct State;
        Subscription(std::weak_ptr<State> state, HandlerId id) : state_(std::move(state)), id_(id) {}
        std::weak_ptr<State> state_;
        HandlerId id_ = 0;
    };

    MatchRoom();
    ~MatchRoom();
    MatchRoom(const MatchRoom&) = delete;
    MatchRoom& operator=(const MatchRoom&) = delete;

    void setLink(Link* link) { link_ = link; }
    Link* link() const { return link_; }

    // Sending a payload that does not fit the code is a programmer error (asserted).
    bool raise(MatchEvent code, const MatchPayload& payload);
    void flush();
    void setBackgroundTimeout(float seconds);

    [[nodiscard]] Subscription addHandler(Handler handler);
    std::size_t handlerCount() const;
    // Gives a received event to every handler, in the order they were added. An event whose code is
    // not a match event, or whose payload does not fit its code, is logged once and dropped.
    void deliver(std::uint8_t code, const MatchPayload& payload, int senderId);
    void deliver(MatchEvent code, const MatchPayload& payload, int senderId) {
        deliver(static_cast<std::uint8_t>(code), payload, senderId);
    }

    static brimvale::protocol::PayloadKind kindOf(const MatchPayload& payload);
    // Whether the payload fits the code: its kind and, for a vector array, its length.
    static brimvale::protocol::PayloadCheck check(std::uint8_t code, const MatchPayload& payload);

private:
    Link* link_ = nullptr;
    std::shared_ptr<Subscription::State> state_;
};

// Sends through the room of the match being run (GameManager::matchRoom); a send without one is refused
// like a send outside a room. Offline only the pause events go out (the service refuses them there).
bool raiseMatchEvent(MatchEvent code, const MatchPayload& payload);

}  // namespace game
