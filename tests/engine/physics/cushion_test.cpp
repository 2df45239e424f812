// Ball-cushion contacts: energy, mirror symmetry, side spin and the frozen depth.
#include <gtest/gtest.h>

#include "physics_test_util.h"

namespace brimvale::physics::testing {
namespace {

Material cushion() {
    Material m;
    m.friction = 0.2;
    m.bounciness = 0.85;
    m.frictionCombine = Combine::Maximum;
    m.bounceCombine = Combine::Minimum;
    return m;
}

// A cushion along the X axis whose nose faces +Y at y = 0.
StaticHandle addCushion(World& w) {
    StaticDesc d;
    d.shape.kind = ShapeKind::Box;
    d.shape.centre = {0, -0.1, 0};
    d.shape.halfExtents = {5, 0.1, 0.2};
    d.material = cushion();
    return w.addStatic(d);
}

struct Outcome {
    Vec3 v, w;
    double energyBefore, energyAfter;
};

// A ball on a frictionless cloth meets the cushion at `incidence` from the normal with spin w0.
Outcome bank(double incidence, Vec3 w0, double mirror = 1.0) {
    World w(siSettings(0.0, 0.0));
    addCushion(w);
    const Vec3 v0{mirror * std::sin(incidence), -std::cos(incidence), 0};
    const BodyHandle b = w.addBody(siBall(Vec3{0, kR + 1e-3, 0} - v0 * 0.0, v0 * 1.5, w0));
    const double e0 = kineticEnergy(w, b);
    for (int i = 0; i < 20000; ++i) {
        w.step(1e-4);
        if (!w.contactEvents().empty()) break;
    }
    return {w.velocity(b), w.angularVelocity(b), e0, kineticEnergy(w, b)};
}

TEST(Cushion, EnergyNeverRisesAtAnyIncidence) {
    for (int deg = 1; deg <= 89; ++deg) {
        for (const Vec3 spin : {Vec3{}, Vec3{30, -20, 40}, Vec3{-50, 10, -60}}) {
            const Outcome o = bank(deg * kDeg, spin);
            EXPECT_LE(o.energyAfter, o.energyBefore * (1 + 1e-12)) << deg;
            EXPECT_GT(o.v.y, 0.0) << deg;  // it came back off the cushion
        }
    }
}

TEST(Cushion, MirrorImageShotsGiveMirrorImageResults) {
    for (int deg = 1; deg <= 89; deg += 4) {
        const Vec3 w0{12, -7, 25};
        // Mirroring x -> -x turns an axial vector (wx, wy, wz) into (wx, -wy, -wz).
        const Outcome a = bank(deg * kDeg, w0, 1.0);
        const Outcome b = bank(deg * kDeg, {w0.x, -w0.y, -w0.z}, -1.0);
        EXPECT_NEAR(a.v.x, -b.v.x, 1e-9);
        EXPECT_NEAR(a.v.y, b.v.y, 1e-9);
        EXPECT_NEAR(a.w.x, b.w.x, 1e-9);
        EXPECT_NEAR(a.w.y, -b.w.y, 1e-9);
        EXPECT_NEAR(a.w.z, -b.w.z, 1e-9);
    }
}

TEST(Cushion, SideSpinSendsAStraightReboundSideways) {
    const Outcome none = bank(0.0, {});
    EXPECT_NEAR(none.v.x, 0.0, 1e-12);
    const Outcome left = bank(0.0, kUp * 40.0);
    const Outcome right = bank(0.0, kUp * -40.0);
    EXPECT_GT(std::abs(left.v.x), 0.02);
    EXPECT_NEAR(left.v.x, -right.v.x, 1e-12);
}

TEST(Cushion, ReboundLosesSpeedAsTheNoseMeetsTheBallAboveItsEquator) {
    const Outcome o = bank(0.0, {});
    // The impulse through the centre, tilted by theta (sin 0.28) into the cloth, returns
    // (1 + e) cos^2(theta) - 1 of the speed; the nose grips the slip it leaves (2/7 of it), which
    // pushes back by a further 2/7 sin^2(theta).
    const double s2 = 0.28 * 0.28;
    EXPECT_NEAR(o.v.y, 1.5 * ((1 + 0.85) * (1 - s2) - 1 + 2.0 / 7.0 * s2), 1e-9);
}

TEST(Cushion, FrozenDepthHoldsThroughEveryContact) {
    World w(siSettings());
    addCushion(w);
    const BodyHandle b = w.addBody(siBall({0, 0.2, 0.0}, {0.7, -3.0, 0}, {40, -30, 60}));
    const BodyHandle o = w.addBody(siBall({0.3, 0.1, 0.0}));
    for (int i = 0; i < 2000; ++i) {
        w.step(1.0 / 240.0);
        ASSERT_EQ(w.position(b).z, 0.0);
        ASSERT_EQ(w.position(o).z, 0.0);
        ASSERT_EQ(w.velocity(b).z, 0.0);
        ASSERT_GE(w.position(b).y, kR - 1e-12);
    }
}

}  // namespace
}  // namespace brimvale::physics::testing
