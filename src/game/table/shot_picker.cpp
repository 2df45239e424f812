/*
 * Finds a shot by search: candidates lists the pots that are geometrically possible, easiest
 * first, evaluate simulates each one at several strengths, and judge scores the outcome by running
 * the rules on a copy of the rule state. pick drives this and keeps the highest score; it handles
 * the break apart and, with the cue ball in hand, compares random placements first. Sorting by
 * difficulty matters because the list is cut to a budget before the costly simulations. pick
 * doesn't call perturb, so its score describes the exact shot, before any error is added.
 */
#include "game/table/shot_picker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/physics/standard_table.h"
#include "game/table/shot_rules.h"
#include "game/table/table_geometry.h"

namespace game {

namespace physics = brimvale::physics;
using physics::Vec3;

namespace {

constexpr double kR = physics::table::kBallRadius;
constexpr double kMaxCutDegrees = 78.0;
// Marker offsets the picker tries for spin (the selector's radius is TableGeometry::spinRadius).
constexpr double kSpinStep = 1.0;

struct PocketAim {
    int number = 0;
    Vec3 target;  // a point just inside the mouth: where a potted ball is sent
};

// The six pockets' aim points, read once from the standard table itself.
const std::array<PocketAim, 6>& pocketAims() {
    // Built on the first call and then shared by every picker. C++ guarantees that a local static
    // is initialised once even when several threads arrive together.
    static const std::array<PocketAim, 6> aims = [] {
        physics::World world;
        physics::table::TableColliders t = physics::table::addStandardTable(world);
        std::array<PocketAim, 6> out{};
        for (int i = 0; i < 6; ++i) {
            const auto& p = t.pockets[static_cast<std::size_t>(i)];
            out[static_cast<std::size_t>(i)] = {p.number, p.mouthCentre + p.inward * 0.12};
        }
        return out;
    }();
    return aims;
}

Vec3 flat(Vec3 v) {
    return {v.x, v.y, 0.0};
}

double planeLength(Vec3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A zero-length vector gives +X instead of a division by zero, so callers always get a unit
// vector.
Vec3 unitFlat(Vec3 v) {
    const double l = planeLength(v);
    return l > 0.0 ? Vec3{v.x / l, v.y / l, 0.0} : Vec3{1.0, 0.0, 0.0};
}

// Distance in the table plane from p to the segment a-b.
double distanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = flat(b - a);
    const Vec3 ap = flat(p - a);
    const double len2 = ab.x * ab.x + ab.y * ab.y;
    // Clamping t keeps the nearest point on the segment: a ball behind a or beyond b is measured
    // to that end, not to the endless line.
    const double t = len2 > 0.0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0, 1.0) : 0.0;
    return planeLength(ap - ab * t);
}

// The object balls the player may aim at: the own group, the eight once it is cleared, any but the
// eight on an open table.
std::vector<int> legalTargets(const GameManager& rules) {
    std::vector<int> out;
    if (!rules.playersHaveTypes) {
        for (int n = 1; n <= 15; ++n)
            if (n != 8) out.push_back(n);
    } else if (ShotRules::ownGroupCleared(rules)) {
        out.push_back(8);
    } else if (rules.ownSolids) {
        for (int n = 1; n <= 7; ++n) out.push_back(n);
    } else {
        for (int n = 9; n <= 15; ++n) out.push_back(n);
    }
    return out;
}

const physics::BallState* ballNumbered(const std::vector<physics::BallState>& balls, int n) {
    for (const auto& b : balls)
        if (b.number == n) return &b;
    return nullptr;
}

// A moving ball touches another when their centres come within two radii, so that is the
// half-width of the corridor. The 1e-3 of slack lets a ball that barely grazes the path count as
// clear. skipA and skipB leave out the balls that belong to the shot itself.
bool pathClear(const std::vector<physics::BallState>& balls, Vec3 from, Vec3 to, int skipA, int skipB) {
    for (const auto& b : balls) {
        if (b.number == skipA || b.number == skipB) continue;
        if (distanceToSegment(b.position, from, to) < 2.0 * kR - 1e-3) return false;
    }
    return true;
}

// Sixteen balls are the full rack of 15 and the cue ball.
bool isBreak(const PickerTable& table) {
    return !table.rules->ballsStriked && table.balls.size() == 16;
}

std::vector<int> strengthsFor(int level) {
    switch (level) {
        case 1:
            return {24};
        case 2:
            return {16, 28};
        default:
            return {12, 20, 30, 42};
    }
}

// Together with strengthsFor this bounds the simulations for each cue ball position: 4 x 1 = 4 at
// level 1, 10 x 2 = 20 at level 2 and 16 x 4 = 64 at level 3.
int candidateBudget(int level) {
    return level == 1 ? 4 : level == 2 ? 10 : 16;
}

}  // namespace

ShotPicker::ShotPicker(int level) : level_(std::clamp(level, 1, 3)) {}

// The impulse acts at the cue ball's centre moved by the spin offset, so an off-centre marker
// turns the ball as well as pushing it.
physics::ShotImpulse ShotPicker::impulseOf(const PickedShot& shot, int cuePower) {
    const engine::Vec3 aim{static_cast<float>(shot.direction.x), static_cast<float>(shot.direction.y), 0.0f};
    const engine::Vec3 impulse = TableGeometry::shotImpulse(aim, shot.strength, cuePower);
    const engine::Vec3 add =
        TableGeometry::trickShotAdd({static_cast<float>(shot.spin.x), static_cast<float>(shot.spin.y), 0.0f});
    const Vec3 cue{shot.cueBall.x, shot.cueBall.y, physics::table::kBallDepth};
    return {{impulse.x, impulse.y, impulse.z}, cue + Vec3{add.x, add.y, add.z}};
}

// Uses the ghost ball: the spot where the cue ball's centre must be at contact to send the target
// towards the pocket, two radii behind the target on the pocket line. A pot is kept if the cut is
// at most 78 degrees and both the cue ball's way to the ghost and the target's way to the pocket
// are clear. The result is empty when nothing qualifies.
std::vector<ShotPicker::Candidate> ShotPicker::candidates(const PickerTable& table, const Vec3& cue) const {
    std::vector<Candidate> out;
    const GameManager& rules = *table.rules;
    for (int n : legalTargets(rules)) {
        const physics::BallState* ball = ballNumbered(table.balls, n);
        if (!ball) continue;
        const Vec3 t = flat(ball->position);
        for (const PocketAim& pocket : pocketAims()) {
            const Vec3 toPocket = unitFlat(pocket.target - t);
            const Vec3 ghost = t - toPocket * (2.0 * kR);
            const Vec3 toGhost = flat(ghost - cue);
            const double cueTravel = planeLength(toGhost);
            // The cue ball is already at the ghost position, so there is no direction to aim in.
            if (cueTravel < 1e-6) continue;
            const Vec3 aim = unitFlat(toGhost);
            // The cosine of the cut angle: 1 for a straight pot, falling towards 0 as the cut gets
            // thinner.
            const double cosCut = aim.x * toPocket.x + aim.y * toPocket.y;
            if (cosCut < std::cos(kMaxCutDegrees * std::numbers::pi / 180.0)) continue;
            if (!pathClear(table.balls, cue, ghost, 0, n)) continue;
            if (!pathClear(table.balls, t, pocket.target, 0, n)) continue;
            Candidate c;
            c.shot.cueBall = {cue.x, cue.y, physics::table::kBallDepth};
            c.shot.direction = aim;
            const bool callNeeded = rules.callPocketAll || (rules.callPocketBlack && n == 8);
            c.shot.calledPocket = callNeeded ? pocket.number : 0;
            // The target's way counts double and a thin cut raises the total. With 4 units to the
            // ghost and 1 to the pocket, a straight pot scores 6 and a 60 degree cut (4 + 2) / 0.5
            // = 12.
            c.difficulty = (cueTravel + 2.0 * planeLength(pocket.target - t)) / std::max(cosCut, 0.05);
            out.push_back(c);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Candidate& a, const Candidate& b) { return a.difficulty < b.difficulty; });
    return out;
}

// Moves the cue ball in a copy of the balls, so the same table can serve the next candidate. The
// time limit bounds a simulation that is slow to settle.
void ShotPicker::evaluate(const PickerTable& table, PickedShot& shot, int& simulations) const {
    std::vector<physics::BallState> balls = table.balls;
    for (auto& b : balls) {
        if (b.number == 0) b.position = shot.cueBall;
    }
    physics::ShotOptions options;
    options.maxTime = 60.0;
    const physics::ShotResult result = physics::simulateShot(balls, impulseOf(shot, table.cuePower), options);
    ++simulations;

    shot.score = judge(table, result, shot.calledPocket);
}

// The order of the tests sets their priority: a decided frame outranks a foul, and a foul outranks
// a pot. A legal shot with validPotsCount 2 scores 140, a miss -50, an invalid break -100 and any
// other foul -300, so a harmless miss is preferred to a foul.
double ShotPicker::judge(const PickerTable& table, const physics::ShotResult& result,
                         int calledPocket) const {
    // The imagined shot starts as the turn does: no foul and no frame decided yet.
    auto gm = GameManager::detachedCopy(*table.rules);
    gm->faultMessage.clear();
    gm->iWon = false;
    gm->iLost = false;
    // With 0 the copy keeps the calledPocketID it came with.
    if (calledPocket > 0) gm->calledPocketID = calledPocket;
    ShotRules::recordSimulatedShot(*gm, result);
    const ShotJudgement j = ShotRules::judge(*gm);
    double score = 0.0;
    if (j.result == ShotJudgement::Result::FrameWon) {
        score = 1000.0;
    } else if (j.result == ShotJudgement::Result::FrameLost) {
        score = -1000.0;
    } else if (!gm->faultMessage.empty()) {
        score = j.invalidBreak ? -100.0 : -300.0;
    } else if (gm->validPot) {
        score = 100.0 + 20.0 * gm->validPotsCount;
        if (level_ >= 3) score += readyShots(table, result);
    } else {
        score = -50.0;
    }
    return score;
}

// Lists the pots open from where the balls came to rest and rewards the three easiest:
// difficulties 5, 7 and 10 give 15 + 15 + 5 = 35. The most it can add is 45. Legal targets still
// follow the rule state from before the shot.
double ShotPicker::readyShots(const PickerTable& table, const physics::ShotResult& result) const {
    PickerTable after = table;
    after.balls.clear();
    Vec3 cue{};
    bool cueOnTable = false;
    for (const auto& b : result.balls) {
        if (!b.onTable) continue;
        after.balls.push_back({b.number, b.position, {}, {}});
        if (b.number == 0) {
            cue = b.position;
            cueOnTable = true;
        }
    }
    // Without a cue ball on the table there is no position to play on from.
    if (!cueOnTable) return 0.0;
    const auto next = candidates(after, cue);
    double bonus = 0.0;
    for (std::size_t i = 0; i < next.size() && i < 3; ++i) bonus += next[i].difficulty < 8.0 ? 15.0 : 5.0;
    return bonus;
}

// Draws random points and keeps those that are clear, giving up after 20 tries for each one
// wanted: at level 3 that is 480 tries for 24 spots. A crowded table can therefore yield fewer
// spots, or none. The ranges are drawn in by one ball radius at each side.
std::vector<Vec3> ShotPicker::placements(const PickerTable& table, std::mt19937& rng) const {
    const double maxX = table.breakJudged ? TableGeometry::placeMaxX : TableGeometry::placeMaxXBeforeBreak;
    std::uniform_real_distribution<double> x(TableGeometry::placeMinX + kR, maxX - kR);
    std::uniform_real_distribution<double> y(TableGeometry::placeMinY + kR, TableGeometry::placeMaxY - kR);
    const int wanted = level_ == 1 ? 4 : level_ == 2 ? 10 : 24;
    std::vector<Vec3> out;
    for (int tries = 0; tries < wanted * 20 && static_cast<int>(out.size()) < wanted; ++tries) {
        const Vec3 p{x(rng), y(rng), physics::table::kBallDepth};
        const engine::Vec3 spot{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
        bool clear = TableGeometry::insidePlacementArea(spot, table.breakJudged);
        for (const auto& b : table.balls) {
            // The extra 0.02 keeps a spot from lying right on the minimum distance.
            if (b.number != 0 && planeLength(b.position - p) < TableGeometry::minBallDistance + 0.02)
                clear = false;
        }
        if (clear) out.push_back(p);
    }
    return out;
}

PickedShot ShotPicker::pick(const PickerTable& table, std::mt19937& rng) const {
    const physics::BallState* cueState = ballNumbered(table.balls, 0);
    // With no cue ball among the balls, the search starts from the break spot.
    Vec3 cue =
        cueState ? flat(cueState->position) : Vec3{TableGeometry::breakSpotX, TableGeometry::respotY, 0.0};
    int simulations = 0;

    if (isBreak(table)) {
        // The break: full strength at the rack's apex.
        Vec3 apex{};
        double best = 1e9;
        for (const auto& b : table.balls) {
            if (b.number == 0) continue;
            const double d = std::fabs(b.position.x - physics::table::kFootSpotX);
            // The apex is taken to be the ball whose X is nearest the foot spot.
            if (d < best) {
                best = d;
                apex = b.position;
            }
        }
        PickedShot shot;
        shot.cueBall = {cue.x, cue.y, physics::table::kBallDepth};
        shot.direction = unitFlat(apex - cue);
        shot.strength = level_ == 1 ? 44 : 50;
        // Returned without a simulation, so score and simulations stay 0.
        return shot;
    }

    // Where to play from: the cue ball as it lies, or the best of a few free spots when it is in hand.
    std::vector<Vec3> origins{cue};
    if (table.cueBallInHand) {
        std::vector<Vec3> spots = placements(table, rng);
        // Ranks each spot by its easiest pot. A spot with no pot counts as 1e9 and goes last, and
        // equal spots keep the order in which they were drawn.
        std::stable_sort(spots.begin(), spots.end(), [&](const Vec3& a, const Vec3& b) {
            auto ca = candidates(table, a), cb = candidates(table, b);
            const double da = ca.empty() ? 1e9 : ca.front().difficulty;
            const double db = cb.empty() ? 1e9 : cb.front().difficulty;
            return da < db;
        });
        // Every origin costs a full round of simulations, so just the best two go on. If no spot
        // was found, origins keeps the cue ball's present place.
        if (spots.size() > 2) spots.resize(2);
        if (!spots.empty()) origins = spots;
    }

    PickedShot best;
    best.score = -1e9;
    for (const Vec3& origin : origins) {
        std::vector<Candidate> list = candidates(table, origin);
        if (list.empty()) {
            // Nothing pots cleanly: at least meet a legal ball, straight at its centre.
            for (int n : legalTargets(*table.rules)) {
                const physics::BallState* ball = ballNumbered(table.balls, n);
                if (!ball) continue;
                Candidate c;
                c.shot.cueBall = {origin.x, origin.y, physics::table::kBallDepth};
                c.shot.direction = unitFlat(ball->position - origin);
                // No pot is planned here, so plain distance stands in for difficulty and the
                // nearest ball comes first.
                c.difficulty = planeLength(ball->position - origin);
                list.push_back(c);
            }
            std::sort(list.begin(), list.end(),
                      [](const Candidate& a, const Candidate& b) { return a.difficulty < b.difficulty; });
        }
        // The list is sorted, so this drops the hardest shots. The size test is needed because
        // resize would pad a shorter list with default candidates.
        if (static_cast<int>(list.size()) > candidateBudget(level_)) list.resize(candidateBudget(level_));
        for (const Candidate& c : list) {
            for (int strength : strengthsFor(level_)) {
                PickedShot shot = c.shot;
                shot.strength = strength;
                shot.placeCueBall = table.cueBallInHand;
                evaluate(table, shot, simulations);
                // Only a strictly better score replaces the best, so on a tie the earlier one
                // stays: the easier candidate, and for that candidate the softer strength.
                if (shot.score > best.score) best = shot;
            }
        }
    }
    // A good player also tries follow and draw on the shot it chose.
    if (level_ >= 3 && best.score > -1e9) {
        for (double height : {kSpinStep, -kSpinStep}) {
            PickedShot shot = best;
            // Sets the whole offset anew, so the second height is tried by itself and not added to
            // the first.
            shot.spin = {0.0, height, 0.0};
            evaluate(table, shot, simulations);
            if (shot.score > best.score) best = shot;
        }
    }
    // Reached when no origin gave any candidate: the default shot is returned from the cue ball's
    // place.
    if (best.score <= -1e9) {
        best = PickedShot{};
        best.cueBall = {cue.x, cue.y, physics::table::kBallDepth};
    }
    best.simulations = simulations;
    return best;
}

// Adds normally distributed error to the aim angle and the strength; everything else is copied
// from shot. At level 1 one standard deviation is 1.5 degrees, about 0.26 units off after 10 units
// of travel.
PickedShot ShotPicker::perturb(const PickedShot& shot, std::mt19937& rng) const {
    const double aimSigma = level_ == 1 ? 1.5 : level_ == 2 ? 0.6 : 0.2;  // degrees
    const double strengthSigma = level_ == 1 ? 4.0 : level_ == 2 ? 2.0 : 1.0;
    std::normal_distribution<double> aim(0.0, aimSigma * std::numbers::pi / 180.0);
    std::normal_distribution<double> strength(0.0, strengthSigma);
    PickedShot out = shot;
    const double a = std::atan2(shot.direction.y, shot.direction.x) + aim(rng);
    out.direction = {std::cos(a), std::sin(a), 0.0};
    // Rounded and kept within the power control's steps: 50 with an error of +4 stays 50.
    out.strength = std::clamp(static_cast<int>(std::lround(shot.strength + strength(rng))), 1, 50);
    return out;
}

}  // namespace game
