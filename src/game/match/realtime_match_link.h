// RealtimeMatchLink: connects MatchRoom to the realtime room client — match events go out through
// RealtimeClient::raiseEvent (reliable, to the others, not cached) and the client's received events
// come back to MatchRoom's handlers, each payload converted between the table's types and the wire's.
// The program (or the session manager) creates one for the room and the client it owns; both must
// outlive it. Main thread only.
#pragma once

#include "game/match/match_room.h"
#include "platform/realtime/realtime_client.h"

namespace game {

class RealtimeMatchLink : public MatchRoom::Link {
public:
    // Installs itself as the room's link.
    RealtimeMatchLink(MatchRoom& room, brimvale::platform::RealtimeClient& client);
    ~RealtimeMatchLink() override;
    RealtimeMatchLink(const RealtimeMatchLink&) = delete;
    RealtimeMatchLink& operator=(const RealtimeMatchLink&) = delete;

    bool raiseEvent(std::uint8_t code, const MatchPayload& payload) override;
    void sendOutgoingCommands() override;
    void setBackgroundTimeout(float seconds) override;

    static brimvale::protocol::PayloadValue toWire(const MatchPayload& payload);
    static MatchPayload fromWire(const brimvale::protocol::PayloadValue& payload);

private:
    MatchRoom& room_;
    brimvale::platform::RealtimeClient& client_;
    brimvale::platform::EventHandlerId handler_ = 0;
};

}  // namespace game
