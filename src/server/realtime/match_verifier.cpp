/*
 * Follows a match event by event and holds its own view of the table, the groups and the calls. A
 * strike is simulated and judged at once from the state before it, and the result waits in shot_
 * while the shooter's later events are compared with it. A turn event or an end-of-frame claim
 * closes the shot; the standing it leaves feeds the record of the next strike. Differences are
 * returned as violations, and tracking goes on after them.
 */
#include "server/realtime/match_verifier.h"

#include <cmath>
#include <variant>

#include "protocol/match_events.h"
#include "rules/placement_area.h"

namespace brimvale::server {

namespace {

using protocol::MatchEvent;
namespace table = physics::table;

constexpr std::uint8_t code(MatchEvent e) {
    return static_cast<std::uint8_t>(e);
}

physics::Vec3 toPhysics(const protocol::Vector3f& v) {
    return {v.x, v.y, v.z};
}

// Height is left out, since both balls are taken to lie on the cloth.
double planeDistance(const physics::Vec3& a, const physics::Vec3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A ball of a snapshot is on the table when it lies on the cloth inside the cushions; a potted ball has
// left the cloth (it falls into the pocket and rests in the tray).
bool snapshotOnTable(const protocol::Vector3f& p) {
    // The height test comes first because a ball resting in the tray could otherwise pass by its x
    // and y alone. A NaN height fails the comparison and counts as off the table.
    return std::fabs(p.z - table::kBallDepth) < 0.05 && table::insideCushions(toPhysics(p), 0.01);
}

const char* resultName(rules::ShotJudgement::Result r) {
    switch (r) {
        case rules::ShotJudgement::Result::FrameWon:
            return "won";
        case rules::ShotJudgement::Result::FrameLost:
            return "lost";
        case rules::ShotJudgement::Result::Continue:
            return "continue";
    }
    return "?";
}

}  // namespace

const char* violationName(Violation::Kind kind) {
    switch (kind) {
        case Violation::Kind::Impulse:
            return "impulse";
        case Violation::Kind::Hand:
            return "hand";
        case Violation::Kind::Final:
            return "final";
        case Violation::Kind::Result:
            return "result";
    }
    return "?";
}

MatchVerifier::MatchVerifier(int table) : table_(table) {
    onTable_.fill(false);
}

// The first two distinct senders take the slots, and 0 marks a free one. A third sender is not
// recorded.
void MatchVerifier::noteActor(std::int32_t actor) {
    if (actors_[0] == actor || actors_[1] == actor) return;
    if (actors_[0] == 0)
        actors_[0] = actor;
    else if (actors_[1] == 0)
        actors_[1] = actor;
}

// Gives 0 while the second player has sent nothing yet, because that slot is still free.
std::int32_t MatchVerifier::otherThan(std::int32_t actor) const {
    return actors_[0] == actor ? actors_[1] : actors_[0];
}

std::vector<Violation> MatchVerifier::onEvent(std::int32_t sender, std::uint8_t c,
                                              const protocol::PayloadValue& payload) {
    std::vector<Violation> out;
    noteActor(sender);
    // This runs before the event is logged: startMatch clears the log, so the rack becomes the
    // first entry of its own match.
    if (c == code(MatchEvent::RackPositions)) {
        if (const auto* v = std::get_if<protocol::VectorArray>(&payload); v && v->size() == 15)
            startMatch(*v);
    }
    // At the limit the oldest event makes room, so the size never passes kMaxLoggedEvents.
    if (log_.size() == kMaxLoggedEvents) log_.pop_front();
    log_.push_back({sender, c, payload});

    if (c == code(MatchEvent::Strike)) {
        if (const auto* v = std::get_if<protocol::VectorArray>(&payload); v && v->size() == 2)
            return strike(sender, *v);
        return out;
    }
    if (c == code(MatchEvent::HandMoved)) {
        if (const auto* p = std::get_if<protocol::Vector3f>(&payload)) handMoved(sender, *p, out);
        return out;
    }
    if (c == code(MatchEvent::PocketCalled)) {
        // The payload counts pockets from 0, while calledPocket_ keeps 0 for "no call": payload 2
        // is stored as 3.
        if (const auto* n = std::get_if<std::int32_t>(&payload)) calledPocket_ = *n + 1;
        return out;
    }
    // What remains is checked against the open shot, and only when its shooter sent it. The other
    // player's events stop here, already logged.
    if (shot_ && sender == shot_->shooter) {
        shooterEvent(sender, c, payload, out);
    } else if (!shot_ && c == code(MatchEvent::PassTurn)) {
        // A turn clock ran out: the turn passes without a shot, and a call made for it lapses.
        calledPocket_ = 0;
        cueInHand_.reset();
    }
    return out;
}

// Ball n comes from rack entry n - 1, and the cue ball, which the rack does not carry, is put on
// the break spot. The known players and the count of verified shots are kept.
void MatchVerifier::startMatch(const protocol::VectorArray& rack) {
    for (std::size_t n = 1; n <= 15; ++n) {
        balls_[n] = toPhysics(rack[n - 1]);
        onTable_[n] = true;
    }
    balls_[0] = {table::kBreakSpotX, table::kRespotY, table::kBallDepth};
    onTable_[0] = true;
    cueInHand_.reset();
    solidsOwner_ = 0;
    ballsStriked_ = false;
    solidPoted_ = stripedPoted_ = 0;
    calledPocket_ = 0;
    shot_.reset();
    winner_ = 0;
    log_.clear();
}

// A placement outside the area is reported and not stored, so an earlier accepted one still stands
// for the next strike. The height sent is ignored; the ball is set at cloth level.
void MatchVerifier::handMoved(std::int32_t sender, const protocol::Vector3f& p, std::vector<Violation>& out) {
    if (!rules::PlacementArea::contains({p.x, p.y}, ballsStriked_, 1e-3f)) {
        out.push_back({Violation::Kind::Hand, sender,
                       "cue ball placed at " + std::to_string(p.x) + "," + std::to_string(p.y) +
                           (ballsStriked_ ? "" : " before the break") + " outside the allowed area"});
        return;
    }
    cueInHand_ = physics::Vec3{p.x, p.y, table::kBallDepth};
}

// Describes the standing before the shot, seen from the shooter's side. With solidsOwner_ at 0
// neither player has a group, and ownSolids is then false for a nonzero shooter. The called pocket
// must still be set here; it is cleared only when the shot closes or the turn passes without one.
rules::ShotRecord MatchVerifier::recordFor(std::int32_t shooter) const {
    rules::ShotRecord r;
    r.playersHaveTypes = solidsOwner_ != 0;
    r.ownSolids = solidsOwner_ == shooter;
    r.solidPoted = solidPoted_;
    r.stripedPoted = stripedPoted_;
    r.ballsStriked = ballsStriked_;
    r.callPocketBlack = table_ > 1;
    r.callPocketAll = table_ > 3;
    r.calledPocketID = calledPocket_;
    return r;
}

std::vector<Violation> MatchVerifier::strike(std::int32_t sender, const protocol::VectorArray& v) {
    std::vector<Violation> out;
    const physics::Vec3 impulse = toPhysics(v[0]);
    const physics::Vec3 point = toPhysics(v[1]);
    const double strength = std::sqrt(impulse.x * impulse.x + impulse.y * impulse.y + impulse.z * impulse.z);
    // The strongest cue at a full pull, with room for the float rounding of the sender's formula.
    if (!(strength <= table::kStrongestImpulse * 1.001)) {
        out.push_back({Violation::Kind::Impulse, sender,
                       "impulse " + std::to_string(strength) + " above the strongest cue's " +
                           std::to_string(table::kStrongestImpulse)});
    }
    // A strike that is struck again before the last one closed (a lost hand-over) starts afresh.
    Shot shot;
    shot.shooter = sender;
    std::vector<physics::BallState> balls;
    // Potted object balls are left out, but the cue ball is always added, since a shot needs it
    // even after it was potted.
    for (int n = 0; n < 16; ++n) {
        physics::Vec3 p = balls_[n];
        if (n == 0) {
            // In hand: where it was put. Off the table and not moved since: re-spotted on the spot line;
            // the cue's point of contact lies straight behind the ball's centre along X.
            if (cueInHand_)
                p = *cueInHand_;
            else if (!onTable_[0])
                p = {point.x, table::kRespotY, table::kBallDepth};
        } else if (!onTable_[n]) {
            continue;
        }
        balls.push_back({n, {p.x, p.y, table::kBallDepth}, {}, {}});
    }
    physics::ShotOptions options;
    options.maxTime = 120.0;
    shot.simulated = physics::simulateShot(balls, {impulse, point}, options);
    // The order matters: the record starts with the standing before the shot, takes in what the
    // simulation did, and only then is judged.
    shot.record = recordFor(sender);
    rules::ShotRules::recordSimulatedShot(shot.record, shot.simulated);
    shot.judgement = rules::ShotRules::judge(shot.record);
    shot_ = std::move(shot);
    return out;
}

void MatchVerifier::shooterEvent(std::int32_t sender, std::uint8_t c, const protocol::PayloadValue& payload,
                                 std::vector<Violation>& out) {
    Shot& s = *shot_;
    using Result = rules::ShotJudgement::Result;
    auto differs = [&](const std::string& what) {
        out.push_back({Violation::Kind::Result, sender,
                       what + " (the server's judgement: " + resultName(s.judgement.result) +
                           (s.record.faultMessage.empty() ? "" : ", \"" + s.record.faultMessage + "\"") +
                           ")"});
    };
    if (c == code(MatchEvent::ShooterWon) || c == code(MatchEvent::ShooterLost)) {
        const bool won = c == code(MatchEvent::ShooterWon);
        const Result expected = won ? Result::FrameWon : Result::FrameLost;
        // A claim that agrees with the judgement adds no violation; either way the frame is closed
        // here.
        if (s.judgement.result != expected) differs(won ? "claimed the frame" : "conceded the frame");
        // The frame ends as the server judged it, whatever was claimed.
        if (s.judgement.result == Result::FrameWon) winner_ = s.shooter;
        if (s.judgement.result == Result::FrameLost) winner_ = otherThan(s.shooter);
        // With no decision by the server the claim is turned round: a claimed win goes to the
        // opponent, a concession to the shooter.
        if (s.judgement.result == Result::Continue) winner_ = won ? otherThan(s.shooter) : s.shooter;
        ++shotsVerified_;
        shot_.reset();
        return;
    }
    if (c == code(MatchEvent::GroupsAssigned)) {
        const auto* receiverSolids = std::get_if<bool>(&payload);
        // The payload speaks of the receiver, the judgement of the shooter. If the shooter was
        // judged to have stripes, the receiver has solids and true is the matching value. Testing
        // expected first keeps the empty optional from being read.
        const bool expected = s.judgement.shooterGroup.has_value();
        const bool matches = expected && receiverSolids &&
                             *receiverSolids == (*s.judgement.shooterGroup == rules::BallGroup::Stripes);
        if (!matches) differs("assigned the groups");
        s.sawGroups = true;
        return;
    }
    if (c == code(MatchEvent::FoulText)) {
        const auto* text = std::get_if<std::string>(&payload);
        // The text must equal the judged message exactly; a payload that is not a string differs
        // as well.
        if (!text || *text != s.record.faultMessage) differs("sent the foul \"" + (text ? *text : "") + "\"");
        s.sawFoulText = true;
        return;
    }
    if (c == code(MatchEvent::FinalBallStates)) {
        const auto* v = std::get_if<protocol::VectorArray>(&payload);
        // A snapshot of another shape is skipped without setting sawFinal, so closeShot falls back
        // on the simulated table.
        if (!v || v->size() != protocol::kBallStatesLength) return;
        s.sawFinal = true;
        std::string wrong;
        for (const physics::FinalBall& b : s.simulated.balls) {
            if (b.number < 0 || b.number > 15) continue;
            // A cue ball the judgement re-spots is put back on the table before the snapshot is sent.
            if (b.number == 0 && s.judgement.respot != rules::ShotJudgement::Respot::None) continue;
            // Each ball takes three entries, the first being its position: ball 8 is read from
            // entry 24.
            const protocol::Vector3f& sent = (*v)[3 * static_cast<std::size_t>(b.number)];
            const bool sentOn = snapshotOnTable(sent);
            // Both sides must agree on whether the ball is on the table; positions are compared
            // only if it is. An offset of 0.03 in x and y is about 0.042 and passes, while 0.06 in
            // x alone is reported.
            if (sentOn != b.onTable ||
                (b.onTable && planeDistance(toPhysics(sent), b.position) > kPositionTolerance)) {
                if (!wrong.empty()) wrong += ",";
                wrong += std::to_string(b.number);
            }
        }
        if (!wrong.empty())
            out.push_back({Violation::Kind::Final, sender, "final snapshot differs for balls " + wrong});
        // The devices go on from the table the shooter sent; so does the witness.
        for (int n = 0; n < 16; ++n) {
            const protocol::Vector3f& p = (*v)[3 * static_cast<std::size_t>(n)];
            onTable_[n] = snapshotOnTable(p);
            balls_[n] = {p.x, p.y, table::kBallDepth};
        }
        return;
    }
    if (c == code(MatchEvent::ShootAgain) || c == code(MatchEvent::PassTurn)) {
        // closeShot empties shot_, so s must not be used after this call.
        closeShot(c == code(MatchEvent::PassTurn), out);
    }
}

// Compares the course of the whole shot with the judgement, then carries the result into the match
// state. The tests form a chain, so at most one violation is added, for the first mismatch. The
// turn is expected to pass exactly when wasFault is set.
void MatchVerifier::closeShot(bool turnPasses, std::vector<Violation>& out) {
    Shot& s = *shot_;
    const rules::ShotJudgement& j = s.judgement;
    std::string what;
    if (j.result != rules::ShotJudgement::Result::Continue)
        what = "played on after a decided frame";
    else if (turnPasses != s.record.wasFault)
        what = turnPasses ? "passed the turn" : "kept the turn";
    else if (s.sawFoulText != !s.record.faultMessage.empty())
        what = "left out the foul";
    else if (j.shooterGroup.has_value() && !s.sawGroups)
        what = "left out the group assignment";
    if (!what.empty()) {
        out.push_back({Violation::Kind::Result, s.shooter,
                       what + " (the server's judgement: " + resultName(j.result) +
                           (s.record.faultMessage.empty() ? "" : ", \"" + s.record.faultMessage + "\"") +
                           ")"});
    }
    // The frame goes on as the server judged the shot.
    if (j.breakJudged) ballsStriked_ = true;
    if (j.shooterGroup) {
        const bool solids = *j.shooterGroup == rules::BallGroup::Solids;
        solidsOwner_ = solids ? s.shooter : otherThan(s.shooter);
    }
    // The record began with the earlier totals, so these replace the fields instead of being
    // added.
    solidPoted_ = s.record.solidPoted;
    stripedPoted_ = s.record.stripedPoted;
    // Without a usable snapshot the simulated end positions are the only source for the next
    // strike.
    if (!s.sawFinal) {
        for (const physics::FinalBall& b : s.simulated.balls) {
            if (b.number < 0 || b.number > 15) continue;
            onTable_[b.number] = b.onTable;
            balls_[b.number] = b.position;
        }
    }
    calledPocket_ = 0;
    cueInHand_.reset();
    ++shotsVerified_;
    // Must come last: s and j refer into shot_.
    shot_.reset();
}

}  // namespace brimvale::server
