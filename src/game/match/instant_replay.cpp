/*
 * Checks a locally simulated shot against the snapshots arriving from the shooter, bit for bit.
 * Two streams meet by step number: recorded brings the local state, received the remote one, and
 * whichever comes second for a step does the comparison. A mismatch is counted, logged and handed
 * back as the state to adopt. begin has to run before each shot, because remote step numbers come
 * from counting arrivals since then.
 */
#include "game/match/instant_replay.h"

#include <algorithm>
#include <bit>
#include <string>

#include "game/match/match_log.h"

namespace game {

namespace {
// Comparing bits instead of values makes 0.0 and -0.0 differ, and a NaN equal to an identical NaN.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool sameBits(engine::Vec3 a, engine::Vec3 b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}
}  // namespace

void InstantReplay::begin() {
    running_ = true;
    step_ = 0;
    reports_ = 0;
    own_.clear();
    pending_.clear();
}

std::optional<std::size_t> InstantReplay::firstDifference(const Snapshot& a, const Snapshot& b,
                                                          const std::vector<bool>& inPlay) {
    if (a.size() != b.size()) return 0;
    for (std::size_t i = 0; 3 * i + 2 < a.size(); ++i) {
        // A ball out of play falls into its pocket and goes to the tray on the game's clock, not the
        // physics step's; it no longer takes part in the shot.
        if (i < inPlay.size() && !inPlay[i]) continue;
        for (std::size_t k = 3 * i; k < 3 * i + 3; ++k)
            if (!sameBits(a[k], b[k])) return k;
    }
    return std::nullopt;
}

bool InstantReplay::same(const Snapshot& a, const Snapshot& b, const std::vector<bool>& inPlay) {
    return !firstDifference(a, b, inPlay).has_value();
}

void InstantReplay::countDivergence(std::uint64_t step, const Snapshot& theirs, const Snapshot& own,
                                    const std::vector<bool>& inPlay) {
    ++divergences_;
    std::string where;
    // Snapshots of unequal length give index 0 even when one is empty, hence the size checks
    // before reading. Index 7, for example, is ball 2 (7 / 3) and its velocity (7 % 3 = 1).
    if (auto k = firstDifference(theirs, own, inPlay); k && *k < theirs.size() && *k < own.size()) {
        static const char* kinds[] = {"position", "velocity", "spin"};
        where = " ball=" + std::to_string(*k / 3) + " " + kinds[*k % 3] + "=" + MatchLog::vec2(own[*k], 6) +
                " theirs=" + MatchLog::vec2(theirs[*k], 6);
    }
    logMatch("divergence", "step=" + std::to_string(step) + " count=" + std::to_string(divergences_) + where);
}

const InstantReplay::Own* InstantReplay::ownAt(std::uint64_t step) const {
    for (const Own& o : own_)
        if (o.step == step) return &o;
    return nullptr;
}

std::optional<InstantReplay::Snapshot> InstantReplay::recorded(std::uint64_t step, const Snapshot& own,
                                                               std::vector<bool> inPlay) {
    if (!running_) return std::nullopt;
    step_ = step;
    if (step == 0 || step % kReportSteps != 0) return std::nullopt;
    // When a step is recorded again, its old entry and any later ones go, so own_ keeps at most
    // one state per step, in rising order.
    std::erase_if(own_, [step](const Own& o) { return o.step >= step; });
    own_.push_back({step, own, inPlay});
    while (!pending_.empty() && pending_.front().step < step) pending_.pop_front();  // never reached
    if (pending_.empty() || pending_.front().step != step) return std::nullopt;
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    if (same(p.state, own, inPlay)) return std::nullopt;
    countDivergence(step, p.state, own, inPlay);
    return std::move(p.state);
}

std::optional<InstantReplay::Snapshot> InstantReplay::received(Snapshot shooter) {
    if (!running_) return std::nullopt;
    // A snapshot carries no step number, so its place in the arrival order supplies it: the third
    // since begin belongs to step 3 * 16 = 48.
    const std::uint64_t step = ++reports_ * kReportSteps;
    const Own* mine = ownAt(step);
    if (mine == nullptr) {
        if (step > step_) pending_.push_back({step, std::move(shooter)});
        return std::nullopt;
    }
    if (same(shooter, mine->state, mine->inPlay)) return std::nullopt;
    // This has to come before the erase below, because mine points into own_ and its entry is
    // removed there.
    countDivergence(step, shooter, mine->state, mine->inPlay);
    // The watcher goes on from the shooter's state of that step; its later states no longer count.
    step_ = step;
    std::erase_if(own_, [step](const Own& o) { return o.step >= step; });
    return shooter;
}

}  // namespace game
