// Motion of a single ball on the cloth: slide, roll, spin decay, stop, sleep and the spin cap.
#include <gtest/gtest.h>

#include "engine/physics/standard_table.h"
#include "physics_test_util.h"

namespace brimvale::physics::testing {
namespace {

// Velocity of the ball's lowest point, which touches the cloth: the ball's own velocity plus the
// part its spin adds there. Rolling brings it to zero, up to rounding, hence the small tolerance.
// Spin about kUp adds nothing, so a ball spinning on the spot does not count as slipping.
bool slipping(const World& w, BodyHandle h) {
    const Vec3 u = w.velocity(h) - cross(w.angularVelocity(h), kUp) * w.radius(h);
    return length(u) > 1e-9;
}

TEST(ClothMotion, StunBallSlidesThenRollsAtFiveSeventhsAndStopsAtPublishedTimes) {
    World w(siSettings());
    const BodyHandle b = w.addBody(siBall({0, 0, 0}, {2.0, 0, 0}));
    const double dt = 1e-3;
    const int slideSteps = runUntil(w, dt, 100000, [&] { return !slipping(w, b); });
    const double slideTime = slideSteps * dt;
    EXPECT_NEAR(slideTime, 0.291, 0.291 * 0.01);
    // Friction slows the ball evenly, so distance is mean speed times time: (2 + 1.4286) / 2 *
    // 0.291 = 0.499. The rolling phase below agrees: 1.4286 / 2 * 14.56 = 10.40.
    EXPECT_NEAR(w.position(b).x, 0.499, 0.499 * 0.01);
    EXPECT_NEAR(w.velocity(b).x, 2.0 * 5.0 / 7.0, 1.4286 * 0.01);
    const double rollStartX = w.position(b).x;
    // Compares with exact zero, so the ball has to come to a real stop and not just creep ever
    // more slowly.
    const int rollSteps = runUntil(w, dt, 100000, [&] { return lengthSq(w.velocity(b)) == 0.0; });
    EXPECT_NEAR(rollSteps * dt, 14.56, 14.56 * 0.01);
    EXPECT_NEAR(w.position(b).x - rollStartX, 10.40, 10.40 * 0.01);
    EXPECT_EQ(w.position(b).y, 0.0);
    EXPECT_EQ(w.position(b).z, 0.0);
}

TEST(ClothMotion, TheStepLengthDoesNotChangeWhereTheBallStops) {
    auto finalX = [](double dt) {
        World w(siSettings());
        // Sideways speed and mixed spin make the path curve while the ball slides, so an error
        // that depends on dt would show in both x and y.
        const BodyHandle b = w.addBody(siBall({0, 0, 0}, {2.0, 0.3, 0}, {5, -20, 30}));
        runUntil(w, dt, 1000000, [&] { return w.isSleeping(b); });
        return w.position(b);
    };
    const Vec3 a = finalX(1.0 / 240.0), b = finalX(1.0 / 60.0), c = finalX(0.37);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.x, c.x, 1e-9);
    EXPECT_NEAR(a.y, c.y, 1e-9);
}

TEST(ClothMotion, SpinAboutTheNormalDecaysToZeroInOneSecond) {
    World w(siSettings());
    const BodyHandle b = w.addBody(siBall({0, 0, 0}, {}, kUp * 10.9));
    const double dt = 1e-3;
    const int steps = runUntil(w, dt, 100000, [&] { return lengthSq(w.angularVelocity(b)) == 0.0; });
    // Losing 10.9 rad/s in 1 s fits a constant deceleration. A decay proportional to the spin
    // would not reach the exact zero awaited above in that time.
    EXPECT_NEAR(steps * dt, 1.0, 0.01);
    EXPECT_EQ(w.position(b).x, 0.0);  // spin about the normal does not move the ball
}

TEST(ClothMotion, BackSpinDrawsTheBallBackAfterItStops) {
    World w(siSettings());
    // Sliding forwards with strong back spin: friction first stops, then reverses the ball.
    const BodyHandle b = w.addBody(siBall({0, 0, 0}, {1.0, 0, 0}, rollingSpin({-3.0, 0, 0})));
    runUntil(w, 1e-3, 100000, [&] { return !slipping(w, b); });
    // Once the slip ends, a solid ball keeps 5/7 of its speed plus 2/7 of the rolling speed its
    // spin stands for: 5/7 * 1 + 2/7 * -3 = -1/7, so it rolls backwards.
    EXPECT_LT(w.velocity(b).x, 0.0);
}

TEST(ClothMotion, BallThatStopsFallsAsleepAndAnImpulseWakesIt) {
    World w(siSettings());
    const BodyHandle b = w.addBody(siBall({0, 0, 0}, {0.5, 0, 0}));
    runUntil(w, 1.0 / 240.0, 100000, [&] { return w.isSleeping(b); });
    EXPECT_TRUE(w.isSleeping(b));
    EXPECT_EQ(lengthSq(w.velocity(b)), 0.0);
    w.applyImpulse(b, {0.01, 0, 0});
    EXPECT_FALSE(w.isSleeping(b));
}

TEST(ClothMotion, BallStillTurningFasterThanTheThresholdStaysAwake) {
    WorldSettings s = siSettings();
    s.cloth.spinDecay = 0.0;  // a spin that never decays on its own
    World w(s);
    const BodyHandle b = w.addBody(siBall({0, 0, 0}, {}, kUp * (s.sleepAngularSpeed * 1.01)));
    // The ball has no linear speed, so only its spin, 1% over the threshold, can keep it awake.
    for (int i = 0; i < 1000; ++i) w.step(1.0 / 240.0);
    EXPECT_FALSE(w.isSleeping(b));
}

TEST(ClothMotion, FreeBodyBelowBothThresholdsSleepsAfterTheSleepTime) {
    WorldSettings s = siSettings();
    // With no gravity, constraints or angular drag, the body keeps its speed, and the thresholds
    // alone decide whether it sleeps.
    s.gravity = {};
    World w(s);
    BodyDesc d = siBall({0, 0, 0}, {s.sleepLinearSpeed * 0.5, 0, 0});
    d.constraints = {};
    d.angularDrag = 0.0;
    const BodyHandle slow = w.addBody(d);
    // The faster body starts ahead and moves the same way, so the gap grows and no contact
    // disturbs the timing.
    d.position = {1, 0, 0};
    d.velocity = {s.sleepLinearSpeed * 1.5, 0, 0};
    const BodyHandle fast = w.addBody(d);
    const double dt = 1.0 / 240.0;
    const int steps = static_cast<int>(std::ceil(s.sleepTime / dt));
    for (int i = 0; i < steps - 1; ++i) w.step(dt);
    EXPECT_FALSE(w.isSleeping(slow));
    // Two steps, the first reaching the sleep time and the second allowing for rounding in the
    // summed time.
    w.step(dt);
    w.step(dt);
    EXPECT_TRUE(w.isSleeping(slow));
    EXPECT_FALSE(w.isSleeping(fast));
}

TEST(ClothMotion, AngularSpeedIsCappedAtTheBodyMaximum) {
    World w(siSettings());
    BodyDesc d = siBall({0, 0, 0});
    d.maxAngularVelocity = 150.0;
    const BodyHandle b = w.addBody(d);
    // The last argument is a point in world space, which equals an offset from the centre only
    // because the ball sits at the origin. Up is -Z, so this strikes near the top.
    w.applyImpulseAtPoint(b, {5.0, 0, 0}, {0, 0, -0.9 * kR});
    EXPECT_NEAR(length(w.angularVelocity(b)), 150.0, 1e-9);
    // The setter has to apply the cap as well: 400 comes back as 150.
    w.setAngularVelocity(b, {0, 400, 0});
    EXPECT_NEAR(length(w.angularVelocity(b)), 150.0, 1e-9);
}

TEST(ClothMotion, FullPowerShotOnTheStandardTableRollsNaturallyUnderTheSpinCap) {
    namespace t = table;
    World w(t::worldSettings());
    const BodyHandle b = w.addBody(t::ballDesc(-30.0, 0.0));  // far from anything: no table added
    // The impulse passes through the centre, so it gives no spin and the speed is exactly impulse
    // over mass.
    w.applyImpulseAtPoint(b, {t::kFullPullImpulse, 0, 0}, w.position(b));
    EXPECT_NEAR(w.velocity(b).x, t::kFullPullImpulse / t::kBallMass, 1e-12);
    runUntil(w, t::kFixedStep, 100000, [&] { return !slipping(w, b); });
    const double v = w.velocity(b).x;
    EXPECT_NEAR(v, 5.0 / 7.0 * t::kFullPullImpulse / t::kBallMass, 0.05);
    EXPECT_NEAR(length(w.angularVelocity(b)) * t::kBallRadius, v, 1e-9);
    // If the cap cut the spin short, the ball could not match its spin to its speed and would go
    // on slipping.
    EXPECT_LT(length(w.angularVelocity(b)), t::kMaxAngularVelocity);
    // The break speed in metres per second is a firm break.
    const double breakSpeed = t::kFullPullImpulse / t::kBallMass * t::kMetresPerUnit;
    EXPECT_GT(breakSpeed, 7.0);
    EXPECT_LT(breakSpeed, 9.0);
}

TEST(ClothMotion, OrientationTurnsWithTheAngularVelocity) {
    WorldSettings s = siSettings();
    s.cloth.spinDecay = 0.0;
    World w(s);
    const BodyHandle b = w.addBody(siBall({0, 0, 0}, {}, kUp * 100.0));
    for (int i = 0; i < 240; ++i) w.step(1.0 / 240.0);
    // 240 steps of 1/240 s at a steady 100 rad/s turn the ball by 100 rad, almost 16 full turns.
    const Quat expected = Quat::fromAxisAngle(kUp, 100.0);
    const Quat q = w.rotation(b);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    const double alignment =
        std::abs(q.w * expected.w + q.x * expected.x + q.y * expected.y + q.z * expected.z);
    EXPECT_NEAR(alignment, 1.0, 1e-9);
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0, 1e-12);
}

}  // namespace
}  // namespace brimvale::physics::testing
