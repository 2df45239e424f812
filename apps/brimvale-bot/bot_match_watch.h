// BotMatchWatch: what one bot device reports of each shot so that two bots' logs can be compared:
// the shot's result in the players' names (foul, who plays next), the groups by name, the balls where
// they rest once both devices agree, and whether the watcher's balls equal the shooter's final
// snapshot, and the wall-clock moments of each strike sent and of the watcher's replay first moving a
// ball (the watcher's lag, on one machine's clock). It sits between the table's MatchRoom and the room
// client (it sees every match event sent) and handles the events received. For the server's
// verification tests it can also send a false account of its shots (only on the wire: its own table
// plays on as it is). Main thread only; lives while the client's engine does.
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
    // What a cheating bot falsifies: the final snapshot (a ball moved), the frame (claimed as won), the
    // strike's impulse (twice as strong), the cue ball in hand (placed beyond the cushions).
    enum class Cheat { None, Final, Win, Impulse, Hand };
    // Puts itself between `room` and its present link; `emit` writes a line to the match's log.
    BotMatchWatch(game::MatchRoom& room, Emit emit, Cheat cheat = Cheat::None);
    ~BotMatchWatch() override;

    bool raiseEvent(std::uint8_t code, const game::MatchPayload& payload) override;
    void sendOutgoingCommands() override { inner_->sendOutgoingCommands(); }
    void setBackgroundTimeout(float seconds) override { inner_->setBackgroundTimeout(seconds); }

    // After each frame: notes the frame in which the watcher's replay of a shot first moved a ball.
    void afterFrame();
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
    Cheat cheat_;
    bool claimedWin_ = false;
    BotEventJournal* journal_ = nullptr;
    std::string foul_;                 // the running shot's foul text
    std::vector<engine::Vec3> final_;  // the shooter's final snapshot, as received
    int fouls_ = 0;                    // fouls of this device's shots
    int mismatches_ = 0;               // shots after which the watcher's balls differed
    bool replayMoved_ = false;         // the last frame's state of the watcher's replay
};
