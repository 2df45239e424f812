// BotMatchWatch: what one bot device reports of each shot so that two bots' logs can be compared:
// the shot's result in the players' names (foul, who plays next), the groups by name, the balls where
// they rest once both devices agree, and whether the watcher's balls equal the shooter's final
// snapshot. It sits between the table's MatchRoom and the room client (it sees every match event
// sent) and handles the events received. Main thread only; lives while the client's engine does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "game/match/match_room.h"

class BotEventJournal;

class BotMatchWatch : public game::MatchRoom::Link {
public:
    using Emit = std::function<void(const std::string& kind, const std::string& fields)>;
    // Puts itself between `room` and its present link; `emit` writes a line to the match's log.
    BotMatchWatch(game::MatchRoom& room, Emit emit);
    ~BotMatchWatch() override;

    bool raiseEvent(std::uint8_t code, const game::MatchPayload& payload) override;
    void sendOutgoingCommands() override { inner_->sendOutgoingCommands(); }
    void setBackgroundTimeout(float seconds) override { inner_->setBackgroundTimeout(seconds); }

    // Every event sent through the link and every event received is also written to `journal` (may be
    // null; it must outlive this watch).
    void setJournal(BotEventJournal* journal) { journal_ = journal; }

    int fouls() const { return fouls_; }
    int mismatches() const { return mismatches_; }

private:
    void seen(game::MatchEvent code, const game::MatchPayload& payload, bool mine);
    void settled(bool shooterIsMe);
    static std::string restingBalls();

    game::MatchRoom& room_;
    game::MatchRoom::Link* inner_;
    game::MatchRoom::Subscription received_;
    Emit emit_;
    BotEventJournal* journal_ = nullptr;
    std::string foul_;                 // the running shot's foul text
    std::vector<engine::Vec3> final_;  // the shooter's final snapshot, as received
    int fouls_ = 0;                    // fouls of this device's shots
    int mismatches_ = 0;               // shots after which the watcher's balls differed
};
