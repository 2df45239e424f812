// MatchVerifier: the room service's witness of one room's matches. It is fed every relayed match event
// in relay order, keeps the event log (bounded), re-simulates each shot from its strike (event 0) on the
// standard table with the game's physics, judges it with the shared shot rules and compares the outcome
// with what the shooter sent: the final snapshot (6) and the judgement events (18, 19, 20, 21, 12, 9,
// 13). It also checks the strike's impulse and the positions of the cue ball in hand.
// Runs on one match's strand of the verification pool (VerifyPool), never on a room's relay path; not
// thread-safe itself. Returns what it found; the caller logs, counts and enforces.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/shot_simulation.h"
#include "protocol/payload_value.h"
#include "rules/shot_record.h"
#include "rules/shot_rules.h"

namespace brimvale::server {

struct Violation {
    enum class Kind { Impulse, Hand, Final, Result };
    Kind kind = Kind::Result;
    std::int32_t actor = 0;  // the player who sent what was wrong
    std::string detail;
};

// The name used in logs and /metrics: "impulse", "hand", "final", "result".
const char* violationName(Violation::Kind kind);

struct LoggedEvent {
    std::int32_t sender = 0;
    std::uint8_t code = 0;
    protocol::PayloadValue payload;
};

class MatchVerifier {
public:
    // `table` is the room's "tbl": above 1 the 8-ball needs a called pocket, above 3 every pot.
    explicit MatchVerifier(int table);

    // One relayed event. Returns the violations it revealed (usually none).
    std::vector<Violation> onEvent(std::int32_t sender, std::uint8_t code,
                                   const protocol::PayloadValue& payload);

    // The events of the match since its rack (198), oldest first; at most kMaxLoggedEvents.
    const std::deque<LoggedEvent>& log() const { return log_; }
    // The winner the server judged, once a frame has been decided (0 before).
    std::int32_t winner() const { return winner_; }
    std::uint64_t shotsVerified() const { return shotsVerified_; }

    // Aiming events come every frame; a frame of an hour stays within this.
    static constexpr std::size_t kMaxLoggedEvents = 200000;
    // An on-table ball of the final snapshot farther than this from where the server's re-simulation
    // left it is a differing result (world units; a ball radius is 0.16).
    static constexpr double kPositionTolerance = 0.05;

private:
    struct Shot {
        std::int32_t shooter = 0;
        physics::ShotResult simulated;
        rules::ShotRecord record;  // the shooter's record after the re-simulated shot
        rules::ShotJudgement judgement;
        bool sawWon = false, sawLost = false, sawGroups = false, sawFinal = false, sawFoulText = false;
    };

    void startMatch(const protocol::VectorArray& rack);
    std::vector<Violation> strike(std::int32_t sender, const protocol::VectorArray& v);
    void handMoved(std::int32_t sender, const protocol::Vector3f& p, std::vector<Violation>& out);
    void shooterEvent(std::int32_t sender, std::uint8_t code, const protocol::PayloadValue& payload,
                      std::vector<Violation>& out);
    void closeShot(bool turnPasses, std::vector<Violation>& out);
    rules::ShotRecord recordFor(std::int32_t shooter) const;
    std::int32_t otherThan(std::int32_t actor) const;
    void noteActor(std::int32_t actor);

    int table_;
    std::deque<LoggedEvent> log_;
    std::array<std::int32_t, 2> actors_{};
    // Where each ball lies (index = ball number) and whether it is still on the table.
    std::array<physics::Vec3, 16> balls_{};
    std::array<bool, 16> onTable_{};
    std::optional<physics::Vec3> cueInHand_;
    std::int32_t solidsOwner_ = 0;  // 0 while the table is open
    bool ballsStriked_ = false;
    int solidPoted_ = 0, stripedPoted_ = 0;
    int calledPocket_ = 0;  // 1..6 while a call stands for the coming shot
    std::optional<Shot> shot_;
    std::int32_t winner_ = 0;
    std::uint64_t shotsVerified_ = 0;
};

}  // namespace brimvale::server
