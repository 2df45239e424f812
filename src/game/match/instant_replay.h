// InstantReplay: the watcher's check of its own simulation of the opponent's shot. The watcher plays
// the shot from the strike itself; InstantReplay keeps its own ball states at the steps the shooter
// reports (every 16th physics step after the strike), compares each of the shooter's snapshots with
// the state of the same step, and says when the watcher must take the shooter's state instead.
// Owned by the table's CueController; main thread only, fed from fixed steps and event handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "engine/math/vector.h"

namespace game {

class InstantReplay {
public:
    using Snapshot = std::vector<engine::Vec3>;
    // Physics steps between two reports of the shooter; the first comes this many steps after the strike.
    static constexpr std::uint64_t kReportSteps = 16;

    // A shot begins (its strike has arrived): the states of the last one are forgotten. The shooter's
    // snapshots count from here; the watcher's own states from the step that applies the strike.
    void begin();
    void end() { running_ = false; }
    bool running() const { return running_; }
    // Steps since the strike of the state last recorded.
    std::uint64_t step() const { return step_; }

    // The watcher's own state after `step` physics steps since the strike; `inPlay` names the balls
    // still on its table. Returns the shooter's snapshot to take when one that already arrived for
    // this step differs from it.
    std::optional<Snapshot> recorded(std::uint64_t step, const Snapshot& own, std::vector<bool> inPlay);

    // The shooter's next snapshot. Returns it when the watcher must take it now: it differs from the
    // watcher's state of its step. A snapshot of a step not reached yet waits for that step.
    std::optional<Snapshot> received(Snapshot shooter);

    // Whether two snapshots agree bit for bit on every ball in play.
    static bool same(const Snapshot& a, const Snapshot& b, const std::vector<bool>& inPlay);
    // The first vector in which they differ (3 × ball + 0 position, 1 velocity, 2 angular velocity).
    static std::optional<std::size_t> firstDifference(const Snapshot& a, const Snapshot& b,
                                                      const std::vector<bool>& inPlay);

    // Shots' snapshots that differed from the watcher's own state, over this table's life.
    int divergences() const { return divergences_; }
    // Counts one and logs where the shooter's state `theirs` and the watcher's `own` first differ.
    void countDivergence(std::uint64_t step, const Snapshot& theirs, const Snapshot& own,
                         const std::vector<bool>& inPlay);

private:
    struct Own {
        std::uint64_t step;
        Snapshot state;
        std::vector<bool> inPlay;
    };
    struct Pending {
        std::uint64_t step;
        Snapshot state;
    };

    const Own* ownAt(std::uint64_t step) const;

    bool running_ = false;
    std::uint64_t step_ = 0;
    std::uint64_t reports_ = 0;  // the shooter's snapshots of this shot so far
    std::vector<Own> own_;       // at every report step reached
    std::deque<Pending> pending_;
    int divergences_ = 0;
};

}  // namespace game
