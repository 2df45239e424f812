// Ball-ball contacts against the published reference cases: restitution, the 90 and 30 degree rules,
// follow and draw, throw and spin transfer.
#include <gtest/gtest.h>

#include "physics_test_util.h"

namespace brimvale::physics::testing {
namespace {

struct Pair {
    World world;
    BodyHandle cue;
    BodyHandle object;
};

// Cue ball at the origin moving along +X at speed v; object ball placed so that the line of centres at
// impact makes angle cut with +X, 1 mm of gap ahead of the cue ball.
std::unique_ptr<Pair> cutShot(double v, double cut, Material m, WorldSettings s, Vec3 cueSpin = {},
                              bool rolling = false) {
    auto p = std::make_unique<Pair>(Pair{World(s), {}, {}});
    const Vec3 vel{v, 0, 0};
    const Vec3 spin = rolling ? rollingSpin(vel) + cueSpin : cueSpin;
    p->cue = p->world.addBody(siBall({0, 0, 0}, vel, spin, m));
    const Vec3 contactCentre{2 * kR * std::cos(cut), 2 * kR * std::sin(cut), 0};
    p->object = p->world.addBody(siBall(contactCentre + Vec3{1e-4, 0, 0}, {}, {}, m));
    return p;
}

// Steps until the two balls have touched (one contact event), then returns.
void runToImpact(Pair& p, double dt = 1e-4) {
    for (int i = 0; i < 100000; ++i) {
        p.world.step(dt);
        if (!p.world.contactEvents().empty()) return;
    }
    FAIL() << "the balls never met";
}

TEST(BallCollision, StraightStunShotSharesSpeedByRestitution) {
    for (double e : {1.0, 0.95}) {
        auto p = cutShot(1.0, 0.0, siBallMaterial(e), siSettings(0.0, 0.0));
        runToImpact(*p);
        EXPECT_NEAR(p->world.velocity(p->object).x, (1 + e) / 2, 0.01 * (1 + e) / 2) << e;
        EXPECT_NEAR(p->world.velocity(p->cue).x, (1 - e) / 2, 1e-9 + 0.01 * (1 - e) / 2) << e;
    }
}

TEST(BallCollision, StunCutSeparatesAtNinetyDegreesOnlyWhenPerfectlyElastic) {
    struct Case {
        double e;
        double expected;
    };
    for (const Case c : {Case{1.0, 90.0}, Case{0.95, 87.5}}) {
        auto p = cutShot(1.0, 30 * kDeg, siBallMaterial(c.e, false), siSettings(0.0, 0.0));
        runToImpact(*p);
        const double sep =
            std::abs(angleOf(p->world.velocity(p->cue)) - angleOf(p->world.velocity(p->object)));
        EXPECT_NEAR(sep / kDeg, c.expected, 0.5) << c.e;
    }
}

TEST(BallCollision, StunAtFortyFiveDegreesLeavesBothBallsAtSeventyOnePercent) {
    auto p = cutShot(1.0, 45 * kDeg, siBallMaterial(1.0, false), siSettings(0.0, 0.0));
    runToImpact(*p);
    EXPECT_NEAR(length(p->world.velocity(p->cue)), 0.7071, 0.007);
    EXPECT_NEAR(length(p->world.velocity(p->object)), 0.7071, 0.007);
}

TEST(BallCollision, RollingCueBallDeflectsByTheThirtyDegreeRuleAtAnySpeed) {
    const double phi = 30 * kDeg;
    const double expected = std::atan(std::sin(phi) * std::cos(phi) / (std::sin(phi) * std::sin(phi) + 0.4));
    EXPECT_NEAR(expected / kDeg, 33.7, 0.05);
    for (double v : {1.0, 1.7, 2.4}) {
        auto p = cutShot(v, phi, siBallMaterial(1.0, false), siSettings(0.2, 0.0), {}, true);
        runToImpact(*p);
        for (int i = 0; i < 2000; ++i) p->world.step(1e-3);  // the curve settles
        const double deflection = -angleOf(p->world.velocity(p->cue));
        EXPECT_NEAR(deflection / kDeg, expected / kDeg, 1.0) << v;
    }
}

TEST(BallCollision, RollingFullHitEndsWithTwoSeventhsAndFiveSevenths) {
    auto p = cutShot(1.0, 0.0, siBallMaterial(1.0, false), siSettings(0.2, 0.0), {}, true);
    runToImpact(*p);
    for (int i = 0; i < 2000; ++i) p->world.step(1e-3);
    EXPECT_NEAR(p->world.velocity(p->cue).x, 2.0 / 7.0, 0.01 * 2.0 / 7.0);
    EXPECT_NEAR(p->world.velocity(p->object).x, 5.0 / 7.0, 0.01 * 5.0 / 7.0);
}

TEST(BallCollision, BackSpinDrawsAndTopSpinFollowsAfterAFullHit) {
    for (double spin : {-1.0, 1.0}) {
        const Vec3 vel{1.0, 0, 0};
        auto p = cutShot(1.0, 0.0, siBallMaterial(), siSettings(), rollingSpin(vel) * (spin * 1.5));
        runToImpact(*p);
        for (int i = 0; i < 2000; ++i) p->world.step(1e-3);
        if (spin < 0)
            EXPECT_LT(p->world.velocity(p->cue).x, -0.05);
        else
            EXPECT_GT(p->world.velocity(p->cue).x, 0.05);
    }
}

TEST(BallCollision, GearingEnglishThrowsNothing) {
    const double cut = 30 * kDeg;
    const Vec3 n{std::cos(cut), std::sin(cut), 0};
    const Vec3 t = cross(kUp, n);
    const double v = 1.0;
    // Spin about the normal that cancels the contact slip of the cut.
    const double wn = -dot(Vec3{v, 0, 0}, t) / (kR * dot(cross(kUp, n), t));
    auto p = cutShot(v, cut, siBallMaterial(), siSettings(0.0, 0.0), kUp * wn);
    runToImpact(*p);
    const double throwAngle = angleOf(p->world.velocity(p->object)) - cut;
    EXPECT_NEAR(throwAngle, 0.0, 1e-3);
}

TEST(BallCollision, SideSpinOnAHeadOnHitThrowsTheObjectBallTheOtherWayAndSpinsItOpposite) {
    // "Right" as the player sees the table: the camera looks along +Z at the cloth, so for a shot along
    // +X the player's right is -Y, which is up x direction with up = -Z.
    const Vec3 dir{1, 0, 0};
    const Vec3 right = cross(kUp, dir);
    ASSERT_EQ(right.y, -1.0);
    // Right english: the cue strikes right of centre.
    World probe(siSettings());
    const BodyHandle pb = probe.addBody(siBall({0, 0, 0}));
    probe.applyImpulseAtPoint(pb, dir * 0.1, right * (0.5 * kR));
    const Vec3 english = probe.angularVelocity(pb);
    auto p = cutShot(length(probe.velocity(pb)), 0.0, siBallMaterial(), siSettings(0.0, 0.0), english);
    runToImpact(*p);
    EXPECT_LT(dot(p->world.velocity(p->object), right), -1e-3);  // thrown to the left
    const double cueSpin = dot(english, kUp), objectSpin = dot(p->world.angularVelocity(p->object), kUp);
    EXPECT_LT(cueSpin * objectSpin, 0.0);
}

TEST(BallCollision, ThrowOnAStunThirtyDegreeCutFallsWithSpeed) {
    struct Case {
        double speed;
        double throwDeg;
    };
    for (const Case c : {Case{0.447, 4.8}, Case{1.341, 3.5}, Case{3.129, 1.7}}) {
        auto p = cutShot(c.speed, 30 * kDeg, siBallMaterial(0.95), siSettings(0.0, 0.0));
        runToImpact(*p);
        const double throwAngle = 30 * kDeg - angleOf(p->world.velocity(p->object));
        EXPECT_NEAR(throwAngle / kDeg, c.throwDeg, 0.5) << c.speed;
    }
}

}  // namespace
}  // namespace brimvale::physics::testing
