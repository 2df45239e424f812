// Impacts shared by touching balls: a tight rack takes the cue ball's hit together (momentum kept,
// every ball pushed, the apex not thrown back) and a frozen pair passes the hit on.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_util.h"

namespace brimvale::physics {
namespace {

using namespace testing;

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

}  // namespace
}  // namespace brimvale::physics
