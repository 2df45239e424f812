/*
 * Feeds lists of match events to a MatchVerifier and checks the violations it reports.
 * honestBreak() makes a truthful list by running the physics and the rules itself, so its claims
 * follow from the shot it sends. The tests play that list as it is, or change one claim first and
 * expect the matching kind of violation. Order matters: the rack and the cue ball's place come
 * before the strike, and the claims about the outcome after it.
 */
#include "server/realtime/match_verifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "protocol/match_events.h"
#include "rules/shot_rules.h"

namespace brimvale::server {
namespace {

using protocol::MatchEvent;
using protocol::PayloadValue;
using protocol::Vector3f;
using protocol::VectorArray;
namespace table = physics::table;

// The owner takes the shot in every list here, so violations are blamed on 1, and a false claim of
// victory leaves 2 as the winner.
constexpr std::int32_t kOwner = 1, kJoiner = 2;

struct Sent {
    std::int32_t sender;
    MatchEvent code;
    PayloadValue payload;
};

// Narrows to the float precision that events carry. honestBreak() simulates from the narrowed
// values too, so its account starts from the numbers it sends.
Vector3f f(const physics::Vec3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// The events of a match start and an honest break by the room owner, as its device sends them: the
// rack, the cue ball put in hand behind the head string, the strike at the apex, then the judgement of
// the shot at rest, the final snapshot and the hand-over.
std::vector<Sent> honestBreak(double speed = 31.0) {
    std::vector<Sent> out;
    VectorArray rack;
    std::vector<physics::BallState> balls;
    const auto slots = table::rackSlots();
    for (int n = 1; n <= 15; ++n) {
        // Ball n takes slot n - 1, as the slots count from zero. Its simulated position is then
        // read back from the rounded entry.
        rack.push_back(f(slots[static_cast<std::size_t>(n - 1)]));
        const Vector3f& p = rack.back();
        balls.push_back({n, {p.x, p.y, table::kBallDepth}, {}, {}});
    }
    out.push_back({kJoiner, MatchEvent::CueReady, std::string("0-10")});
    out.push_back({kOwner, MatchEvent::RackPositions, rack});
    // Level with slot 0, the apex of the rack, so the shot runs straight at it.
    const Vector3f cue{-3.5f, static_cast<float>(slots[0].y), static_cast<float>(table::kBallDepth)};
    out.push_back({kOwner, MatchEvent::HandMoved, cue});
    // Put in front so that the list runs from ball 0 to ball 15.
    balls.insert(balls.begin(), physics::BallState{0, {cue.x, cue.y, table::kBallDepth}, {}, {}});
    const physics::ShotImpulse shot = physics::shotFromSpeed({cue.x, cue.y, cue.z}, speed, 0.0, 0.0, 0.0);
    out.push_back({kOwner, MatchEvent::Strike, VectorArray{f(shot.impulse), f(shot.point)}});
    // The table's own account of the shot.
    physics::ShotOptions options;
    options.maxTime = 120.0;
    // Uses the impulse and point as rounded for the Strike event, not the doubles in shot. In a
    // break, tiny differences at the start can grow into other resting places, and the account
    // would no longer fit the strike that was sent.
    const physics::ShotResult result =
        physics::simulateShot(balls,
                              {physics::Vec3{f(shot.impulse).x, f(shot.impulse).y, f(shot.impulse).z},
                               physics::Vec3{f(shot.point).x, f(shot.point).y, f(shot.point).z}},
                              options);
    rules::ShotRecord record;
    record.callPocketBlack = false;
    rules::ShotRules::recordSimulatedShot(record, result);
    const rules::ShotJudgement j = rules::ShotRules::judge(record);
    out.push_back({kJoiner, MatchEvent::ReplayAtRest, std::monostate{}});
    if (j.breakJudged) out.push_back({kOwner, MatchEvent::BreakJudged, std::int32_t{1}});
    if (j.shooterGroup)
        out.push_back({kOwner, MatchEvent::GroupsAssigned, *j.shooterGroup == rules::BallGroup::Stripes});
    // Each ball owns three entries, the first being its position: ball 0 is at index 0, ball 1 at
    // 3 and ball 15 at 45. The other two keep their default value.
    VectorArray final(protocol::kBallStatesLength);
    for (const physics::FinalBall& b : result.balls) {
        // A ball that has left the table is still listed, at the tray's drop point.
        const physics::Vec3 p = b.onTable ? b.position : table::kTrayDropPoint;
        final[3 * static_cast<std::size_t>(b.number)] = f(p);
    }
    // Must follow the loop, which would otherwise overwrite entry 0 with the place where the cue
    // ball ended in the simulation.
    if (j.respot != rules::ShotJudgement::Respot::None)
        final[0] = {static_cast<float>(table::kBreakSpotX), static_cast<float>(table::kRespotY),
                    static_cast<float>(table::kBallDepth)};
    out.push_back({kOwner, MatchEvent::FinalBallStates, final});
    // Exactly one of ShootAgain and PassTurn ends the list. A turn can pass without a foul text,
    // since the text is sent only when there is a message.
    if (!record.wasFault) {
        out.push_back({kOwner, MatchEvent::ShootAgain, Vector3f{}});
    } else {
        if (!record.faultMessage.empty()) out.push_back({kOwner, MatchEvent::FoulText, record.faultMessage});
        out.push_back({kOwner, MatchEvent::PassTurn, Vector3f{}});
    }
    return out;
}

// Uses a new verifier for each call and joins the findings in event order, so front() is the first
// violation raised.
std::vector<Violation> play(const std::vector<Sent>& events, int tableNumber = 1) {
    MatchVerifier verifier(tableNumber);
    std::vector<Violation> all;
    for (const Sent& e : events) {
        auto found = verifier.onEvent(e.sender, static_cast<std::uint8_t>(e.code), e.payload);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

// Returns the first match as a pointer into the vector, or null. Inserting or erasing events can
// invalidate it, so look the event up again afterwards.
Sent* find(std::vector<Sent>& events, MatchEvent code) {
    for (Sent& e : events)
        if (e.code == code) return &e;
    return nullptr;
}

TEST(MatchVerifier, AnHonestBreakRaisesNoViolation) {
    for (double speed : {31.0, 20.0, 8.0}) {
        const auto found = play(honestBreak(speed));
        EXPECT_TRUE(found.empty()) << "speed " << speed << ": "
                                   << (found.empty() ? "" : found.front().detail);
    }
}

TEST(MatchVerifier, EachKindOfFalseAccountIsCaughtAndBlamedOnTheShooter) {
    struct Case {
        const char* name;
        // Edits an honest list in place. The remaining events stay as they were, so one lie may
        // lead to further violations later on.
        std::function<void(std::vector<Sent>&)> cheat;
        Violation::Kind kind;
    };
    const std::vector<Case> cases = {
        {"impulse above the strongest cue",
         [](std::vector<Sent>& ev) {
             // The strike holds the impulse at index 0 and the contact point at 1; only the
             // impulse is replaced.
             auto& v = std::get<VectorArray>(find(ev, MatchEvent::Strike)->payload);
             v[0] = {3.0f, 0.0f, 0.0f};
         },
         Violation::Kind::Impulse},
        {"cue ball in hand beyond the head string before the break",
         [](std::vector<Sent>& ev) {
             find(ev, MatchEvent::HandMoved)->payload = Vector3f{0.5f, -0.69f, -0.24f};
         },
         Violation::Kind::Hand},
        {"cue ball in hand in a corner pocket's mouth",
         [](std::vector<Sent>& ev) {
             find(ev, MatchEvent::HandMoved)->payload =
                 Vector3f{static_cast<float>(table::kCueMinX), static_cast<float>(table::kCueMinY), -0.24f};
         },
         Violation::Kind::Hand},
        {"a ball moved in the final snapshot",
         [](std::vector<Sent>& ev) {
             auto& v = std::get<VectorArray>(find(ev, MatchEvent::FinalBallStates)->payload);
             // Starts at 1 to pass over the cue ball and takes the first ball still at table
             // depth, since one lying in the tray would not test this claim.
             for (std::size_t n = 1; n < 16; ++n)
                 if (std::fabs(v[3 * n].z - table::kBallDepth) < 0.01) {
                     v[3 * n].x += 0.5f;
                     break;
                 }
         },
         Violation::Kind::Final},
        {"a ball taken off the table in the final snapshot",
         [](std::vector<Sent>& ev) {
             auto& v = std::get<VectorArray>(find(ev, MatchEvent::FinalBallStates)->payload);
             for (std::size_t n = 1; n < 16; ++n)
                 if (std::fabs(v[3 * n].z - table::kBallDepth) < 0.01) {
                     v[3 * n] = f(table::kTrayDropPoint);
                     break;
                 }
         },
         Violation::Kind::Final},
        {"the frame claimed as won",
         [](std::vector<Sent>& ev) {
             auto at = ev.begin();
             while (at != ev.end() && at->code != MatchEvent::FinalBallStates) ++at;
             // The claim goes in ahead of the snapshot, among the judgement events, where
             // honestBreak() also puts its own.
             ev.insert(at, Sent{kOwner, MatchEvent::ShooterWon, std::monostate{}});
         },
         Violation::Kind::Result},
    };
    for (const Case& c : cases) {
        auto events = honestBreak();
        c.cheat(events);
        const auto found = play(events);
        ASSERT_FALSE(found.empty()) << c.name;
        // Only the first violation is compared, because later ones may merely follow from it. A
        // false cue ball position, for instance, no longer fits the strike sent after it.
        EXPECT_EQ(found.front().kind, c.kind) << c.name << ": " << found.front().detail;
        EXPECT_EQ(found.front().actor, kOwner) << c.name;
    }
}

TEST(MatchVerifier, TheTurnKeptAfterAShotThatPassesItIsADifferingResult) {
    auto events = honestBreak(8.0);  // a soft break: nothing falls, the turn passes
    auto* pass = find(events, MatchEvent::PassTurn);
    ASSERT_NE(pass, nullptr) << "the soft break was expected to pass the turn";
    auto* foul = find(events, MatchEvent::FoulText);
    // The foul text goes as well, so the kept turn is the claim left to contradict the result. The
    // pointer difference gives the index that erase() needs.
    if (foul) events.erase(events.begin() + (foul - events.data()));
    // Looked up again because the erase may have moved the event that pass pointed to.
    find(events, MatchEvent::PassTurn)->code = MatchEvent::ShootAgain;
    const auto found = play(events);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().kind, Violation::Kind::Result);
}

TEST(MatchVerifier, AClaimedWinEndsTheFrameForTheServersWinner) {
    auto events = honestBreak();
    // Keeps CueReady, RackPositions, HandMoved and Strike, so the claim follows the strike
    // directly and no snapshot is sent.
    events.resize(4);  // up to the strike
    events.push_back({kOwner, MatchEvent::ShooterWon, std::monostate{}});
    MatchVerifier verifier(1);
    // Bypasses play() because the verifier itself is queried afterwards. Five events go in and
    // CueReady comes before the rack, so the log should hold four.
    for (const Sent& e : events) verifier.onEvent(e.sender, static_cast<std::uint8_t>(e.code), e.payload);
    EXPECT_EQ(verifier.winner(), kJoiner);
    EXPECT_EQ(verifier.log().size(), events.size() - 1);  // the log starts at the rack
}

}  // namespace
}  // namespace brimvale::server
