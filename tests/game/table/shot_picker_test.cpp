/*
 * Lets ShotPicker choose shots on small layouts, then checks either the fields of the chosen shot
 * or what the physics simulation makes of it. Layouts are written by hand, racked, or drawn from a
 * seeded generator. The picker reads the rules through a pointer to the one shared GameManager, so
 * each test resets that state before it picks. Random engines are seeded with constants or loop
 * counters, which keeps a failure repeatable.
 */
#include "game/table/shot_picker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/standard_table.h"
#include "game/table/table_geometry.h"

namespace game {
namespace {

namespace physics = brimvale::physics;
using physics::BallState;
using physics::Vec3;

constexpr double kZ = physics::table::kBallDepth;

// The last two members are value-initialised, so a layout states only number and position. Number
// 0 is the cue ball throughout.
BallState ball(int n, double x, double y) {
    return {n, {x, y, kZ}, {}, {}};
}

// A frame after the break with the groups set: the shooter has the solids.
GameManager& solidsToPlay() {
    // The manager is a singleton whose state outlives a test, so the defaults come back first and
    // the flags are set on top of them.
    GameManager& gm = GameManager::Instance();
    gm.restoreDefaults();
    gm.ballsStriked = true;
    gm.playersHaveTypes = true;
    gm.ownSolids = true;
    return gm;
}

// Simulates on a copy, so the caller's layout can serve the next level too. The cue ball is first
// moved to shot.cueBall, because a shot with the ball in hand may start somewhere other than where
// the layout has it.
physics::ShotResult play(const PickerTable& table, const PickedShot& shot) {
    std::vector<BallState> balls = table.balls;
    for (auto& b : balls)
        if (b.number == 0) b.position = shot.cueBall;
    return physics::simulateShot(balls, ShotPicker::impulseOf(shot, table.cuePower));
}

// Asking for number 0 tells whether the cue ball went down.
bool potted(const physics::ShotResult& r, int n) {
    return std::any_of(r.pots.begin(), r.pots.end(), [n](const auto& p) { return p.ball == n; });
}

TEST(ShotPicker, PotsAnEasyBallOfItsGroupAtEveryLevel) {
    GameManager& gm = solidsToPlay();
    PickerTable table;
    table.rules = &gm;
    // Ball 3 a little in front of the top-left corner pocket, the cue ball straight behind it.
    table.balls = {ball(0, -2.0, -0.2), ball(3, -3.9, 1.0), ball(8, 2.0, -2.0), ball(12, 3.0, 1.0)};
    for (int level = 1; level <= 3; ++level) {
        // A fresh engine per level gives all three the same random sequence, so a level's result
        // does not depend on how many numbers an earlier pick used up.
        std::mt19937 rng(7);
        const PickedShot shot = ShotPicker(level).pick(table, rng);
        const auto result = play(table, shot);
        EXPECT_TRUE(potted(result, 3)) << "level " << level;
        EXPECT_FALSE(potted(result, 0)) << "level " << level;
        EXPECT_GE(shot.score, 100.0) << "level " << level;
        EXPECT_GT(shot.simulations, 0);
    }
}

TEST(ShotPicker, NeverPlaysTheEightBeforeItsGroupIsCleared) {
    GameManager& gm = solidsToPlay();
    PickerTable table;
    table.rules = &gm;
    // The eight hangs over a pocket; the only solid is far and awkward.
    table.balls = {ball(0, -1.0, 1.0), ball(8, -4.9, 1.55), ball(2, 4.0, -2.5), ball(10, 1.0, -1.0)};
    std::mt19937 rng(3);
    const PickedShot shot = ShotPicker(3).pick(table, rng);
    const auto result = play(table, shot);
    // firstContact is empty when the cue ball hits nothing, so it must be checked before it is
    // dereferenced.
    ASSERT_TRUE(result.firstContact.has_value());
    // Of 8, 2 and 10 only the 2 is a solid, which makes it the one legal first contact.
    EXPECT_EQ(*result.firstContact, 2);
    EXPECT_FALSE(potted(result, 8));
}

TEST(ShotPicker, CallsThePocketItSendsTheBallTo) {
    GameManager& gm = solidsToPlay();
    gm.callPocketAll = true;
    PickerTable table;
    table.rules = &gm;
    table.balls = {ball(0, -2.0, -0.2), ball(3, -3.9, 1.0), ball(8, 2.0, -2.0), ball(12, 3.0, 1.0)};
    std::mt19937 rng(11);
    const PickedShot shot = ShotPicker(2).pick(table, rng);
    ASSERT_GE(shot.calledPocket, 1);
    ASSERT_LE(shot.calledPocket, 6);
    const auto result = play(table, shot);
    // The pocket is taken from ball 3's own entry, since another ball could drop in the same shot
    // and its pocket would say nothing about the call.
    auto pot =
        std::find_if(result.pots.begin(), result.pots.end(), [](const auto& p) { return p.ball == 3; });
    ASSERT_NE(pot, result.pots.end());
    EXPECT_EQ(pot->pocket, shot.calledPocket);
}

TEST(ShotPicker, PlacesTheCueBallInHandInsideItsAreaAndClearOfEveryBall) {
    GameManager& gm = solidsToPlay();
    for (bool breakJudged : {false, true}) {
        PickerTable table;
        table.rules = &gm;
        table.cueBallInHand = true;
        table.breakJudged = breakJudged;
        // The cue ball's 0, 0 is only where it lies before the pick; the checks below use
        // shot.cueBall.
        table.balls = {ball(0, 0.0, 0.0), ball(1, -4.0, 0.5), ball(5, -3.5, -2.0), ball(9, 2.0, 1.0),
                       ball(8, 3.0, -1.0)};
        for (unsigned seed = 0; seed < 5; ++seed) {
            std::mt19937 rng(seed);
            const PickedShot shot = ShotPicker(3).pick(table, rng);
            ASSERT_TRUE(shot.placeCueBall);
            // Only the right-hand limit depends on whether the break has been judged; the other
            // three sides stay the same.
            const double maxX = breakJudged ? TableGeometry::placeMaxX : TableGeometry::placeMaxXBeforeBreak;
            EXPECT_LE(shot.cueBall.x, maxX);
            EXPECT_GE(shot.cueBall.x, TableGeometry::placeMinX);
            EXPECT_LE(shot.cueBall.y, TableGeometry::placeMaxY);
            EXPECT_GE(shot.cueBall.y, TableGeometry::placeMinY);
            const engine::Vec3 spot{static_cast<float>(shot.cueBall.x), static_cast<float>(shot.cueBall.y),
                                    0.0f};
            // The four limits above describe a plain rectangle, so spots inside it but too near a
            // corner pocket need this further check.
            EXPECT_TRUE(TableGeometry::insidePlacementArea(spot, breakJudged))
                << "clear of the corner pockets";
            for (const auto& b : table.balls) {
                // The cue ball itself is being moved, so its old position is no obstacle.
                if (b.number == 0) continue;
                const double d = std::hypot(b.position.x - shot.cueBall.x, b.position.y - shot.cueBall.y);
                EXPECT_GE(d, TableGeometry::minBallDistance) << "ball " << b.number;
            }
        }
    }
}

TEST(ShotPicker, TheBreakGoesFullStrengthAtTheApex) {
    GameManager& gm = GameManager::Instance();
    gm.restoreDefaults();
    PickerTable table;
    table.rules = &gm;
    table.balls.push_back(ball(0, physics::table::kBreakSpotX, 0.0));
    const auto slots = physics::table::rackSlots();
    // Slots count from 0 and balls from 1: ball 1 takes slots[0] and ball 15 takes slots[14].
    for (int n = 1; n <= 15; ++n) table.balls.push_back(ball(n, slots[n - 1].x, slots[n - 1].y));
    std::mt19937 rng(1);
    const PickedShot shot = ShotPicker(3).pick(table, rng);
    EXPECT_EQ(shot.strength, 50);
    const auto result = play(table, shot);
    EXPECT_TRUE(result.firstContact.has_value());
}

// Played as each level carries its shots out, the better level pots more over the same layouts.
TEST(ShotPicker, AHigherLevelPotsMoreOfTheSameLayouts) {
    GameManager& gm = solidsToPlay();
    // Indexed by level; entries 0 and 2 stay zero because only levels 1 and 3 play.
    int pots[4] = {0, 0, 0, 0};
    physics::table::SplitMix64 layout(42);
    for (int round = 0; round < 16; ++round) {
        PickerTable table;
        table.rules = &gm;
        table.balls.push_back(ball(0, layout.uniform(-4.5, 4.5), layout.uniform(-2.6, 1.3)));
        for (int n : {2, 4, 6, 8, 11, 13}) {
            // Draws again until the ball is at least 0.5 from those already placed. There is no
            // limit on attempts, but the area is 9.6 by 4.3, about 41, and at most six earlier
            // balls each rule out about 0.79, so most draws succeed.
            for (;;) {
                const BallState b = ball(n, layout.uniform(-4.8, 4.8), layout.uniform(-2.8, 1.5));
                bool clear = true;
                for (const auto& o : table.balls) {
                    if (std::hypot(o.position.x - b.position.x, o.position.y - b.position.y) < 0.5)
                        clear = false;
                }
                if (clear) {
                    table.balls.push_back(b);
                    break;
                }
            }
        }
        for (int level : {1, 3}) {
            std::mt19937 rng(static_cast<unsigned>(round));
            const ShotPicker picker(level);
            // Here the shot passes through perturb before it is simulated, so the level affects
            // the execution as well as the choice.
            const auto result = play(table, picker.perturb(picker.pick(table, rng), rng));
            // Counts balls, not layouts: three solids over 16 rounds allow up to 48 per level.
            for (int n : {2, 4, 6}) pots[level] += potted(result, n) ? 1 : 0;
        }
    }
    EXPECT_GT(pots[3], pots[1]) << "level 1 potted " << pots[1] << ", level 3 " << pots[3];
    EXPECT_GE(pots[3], 6) << "of 16 layouts";
}

}  // namespace
}  // namespace game
