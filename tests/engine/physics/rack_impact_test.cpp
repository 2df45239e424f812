// Impacts shared by touching balls: a tight rack takes the cue ball's hit together (momentum kept,
// every ball pushed, the apex not thrown back), a frozen pair passes the hit on, and a full-power
// break on the standard table spreads the rack.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/shot_simulation.h"
#include "engine/physics/standard_table.h"
#include "physics_test_util.h"

namespace brimvale::physics {
namespace {

using namespace testing;
namespace t = table;

// A 15-ball triangle in SI, apex at the origin, rows along +X, neighbours `gap` apart.
std::vector<BodyHandle> addRack(World& w, double gap) {
    std::vector<BodyHandle> rack;
    const double d = 2 * kR + gap;
    for (int row = 0; row < 5; ++row)
        for (int place = 0; place <= row; ++place)
            rack.push_back(w.addBody(siBall({row * d * std::sqrt(3.0) / 2, (0.5 * row - place) * d, 0})));
    return rack;
}

TEST(RackImpact, TightRackTakesTheHitTogetherKeepingMomentumAndPushingEveryBall) {
    // No cloth friction: between impacts nothing changes the momentum.
    World w(siSettings(0.0, 0.0));
    const double v0 = 7.4;  // a firm break, m/s
    const BodyHandle cue = w.addBody(siBall({-0.5, 0, 0}, {v0, 0, 0}));
    const std::vector<BodyHandle> rack = addRack(w, 0.24e-3);
    std::vector<BodyHandle> all = rack;
    all.push_back(cue);
    double energyBefore = 0;
    for (BodyHandle h : all) energyBefore += kineticEnergy(w, h);
    runUntil(w, 1e-3, 1000, [&] { return !w.contactEvents().empty(); });
    ASSERT_FALSE(w.contactEvents().empty());

    Vec3 momentum, backRow;
    double energyAfter = 0;
    for (BodyHandle h : all) {
        momentum += w.velocity(h) * kM;
        energyAfter += kineticEnergy(w, h);
    }
    for (std::size_t i = 10; i < 15; ++i) backRow += w.velocity(rack[i]) * kM;
    EXPECT_NEAR(momentum.x, kM * v0, 1e-12);
    EXPECT_NEAR(momentum.y, 0.0, 1e-12);
    // Restitution 0.95 loses energy at every contact; nothing makes any.
    EXPECT_LT(energyAfter, energyBefore);
    EXPECT_GT(energyAfter, 0.6 * energyBefore);
    // The hit reaches the back of the rack, which carries most of the momentum away...
    EXPECT_GT(backRow.x, 0.6 * kM * v0);
    // ...and every ball behind the apex is pushed, not only the two edges of the triangle.
    for (std::size_t i = 1; i < 15; ++i)
        EXPECT_GT(length(w.velocity(rack[i])), 0.03 * v0) << "ball " << i + 1;
    // The apex is squeezed between the cue ball and the rack: it is not thrown back or aside.
    EXPECT_LT(length(w.velocity(rack[0])), 0.05 * v0);
}

TEST(RackImpact, FrozenPairPassesTheHitToTheFarBall) {
    // Cue ball straight into two touching balls: the far one leaves with nearly the whole hit, the
    // near one and the cue ball keep little (what frozen combinations do on a real table).
    World w(siSettings());
    const double v0 = 2.0;
    const BodyHandle cue = w.addBody(siBall({0, 0, 0}, {v0, 0, 0}));
    const BodyHandle nearBall = w.addBody(siBall({0.3, 0, 0}));
    const BodyHandle farBall = w.addBody(siBall({0.3 + 2 * kR, 0, 0}));
    runUntil(w, 1e-3, 1000, [&] { return !w.contactEvents().empty(); });
    EXPECT_GT(w.velocity(farBall).x, 0.8 * v0);
    EXPECT_LT(std::abs(w.velocity(nearBall).x), 0.15 * v0);
    EXPECT_LT(std::abs(w.velocity(cue).x), 0.1 * v0);
}

// How many of the 15 rack balls ended more than a unit (three ball widths) from where they started:
// a ball that went that far has left its place in the pack.
int spreadCount(const ShotResult& r, const std::array<Vec3, 16>& start) {
    int n = 0;
    for (const FinalBall& b : r.balls)
        if (b.number > 0 && length(b.position - start[static_cast<std::size_t>(b.number)]) > 1.0) ++n;
    return n;
}

TEST(RackImpact, FullPowerBreakOfTheStandardRackSpreadsItAndKeepsTheApexAtTheFoot) {
    std::array<Vec3, 16> start{};
    start[0] = {t::kBreakSpotX, t::kRespotY, t::kBallDepth};
    const auto slots = t::rackSlots();
    for (std::size_t i = 0; i < 15; ++i) start[i + 1] = slots[i];
    std::vector<BallState> balls;
    for (int i = 0; i < 16; ++i) balls.push_back({i, start[static_cast<std::size_t>(i)], {}, {}});
    const ShotResult r = simulateShot(balls, shotFromSpeed(start[0], 31.0, 0.0, 0.0, 0.0));
    ASSERT_TRUE(r.rested);
    EXPECT_GE(spreadCount(r, start), 8);
    for (const PotRecord& p : r.pots) EXPECT_NE(p.ball, 1) << "the apex went into pocket " << p.pocket;
    EXPECT_GT(r.balls[1].position.x, t::kCentreSpotX) << "the apex came back past the centre";
}

TEST(RackImpact, RackWithItsRowsAHairApartBreaksAsATightOne) {
    // The game lays its rows 1.8 radii apart (touching rows are sqrt(3) apart), so neighbours in
    // adjacent rows start 0.06 radii apart; as separate hard hits that rack splits along its edges.
    const double R = t::kBallRadius;
    const Vec3 apex = t::rackSlots()[0];
    std::array<Vec3, 16> start{};
    start[0] = {t::kBreakSpotX, t::kRespotY, t::kBallDepth};
    int n = 1;
    for (int row = 0; row < 5; ++row)
        for (int place = 0; place <= row; ++place)
            start[static_cast<std::size_t>(n++)] = {apex.x + row * 1.8 * R, apex.y + (row - 2 * place) * R,
                                                    t::kBallDepth};
    std::vector<BallState> balls;
    for (int i = 0; i < 16; ++i) balls.push_back({i, start[static_cast<std::size_t>(i)], {}, {}});
    const ShotResult r = simulateShot(balls, shotFromSpeed(start[0], 31.0, 0.0, 0.0, 0.0));
    ASSERT_TRUE(r.rested);
    EXPECT_GE(spreadCount(r, start), 8);
    EXPECT_GT(r.balls[1].position.x, t::kCentreSpotX) << "the apex came back past the centre";
}

TEST(RackImpact, SeededFullPowerBreaksSpreadTheRack) {
    int total = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const t::BreakSetup b = t::seededBreak(seed);
        std::vector<BallState> balls;
        for (int i = 0; i < 16; ++i) balls.push_back({i, b.positions[static_cast<std::size_t>(i)], {}, {}});
        const ShotResult r = simulateShot(balls, {b.impulse, b.impulsePoint});
        const int spread = spreadCount(r, b.positions);
        EXPECT_GE(spread, 6) << "seed " << seed;
        total += spread;
    }
    EXPECT_GE(total, 20 * 8);
}

}  // namespace
}  // namespace brimvale::physics
