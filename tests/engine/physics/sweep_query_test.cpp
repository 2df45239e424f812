// Swept contact detection and the queries: exact times of impact, hits and misses by 1e-9,
// sphereCast/raycast distances, overlapSphere, layers.
#include <gtest/gtest.h>

#include "physics_test_util.h"

namespace brimvale::physics::testing {
namespace {

TEST(Sweep, PathsPassingJustOutsideTwoRadiiMissAndJustInsideHit) {
    // With 1e-9 of overlap the balls touch along only about 0.02 mm of the path, while a step
    // moves the ball several millimetres. Comparing positions at step ends would miss it, so this
    // needs the swept test.
    for (const double offset : {2 * kR + 1e-9, 2 * kR - 1e-9}) {
        World w(siSettings());
        w.addBody(siBall({0, 0, 0}, {1.5, 0, 0}));
        w.addBody(siBall({0.5, offset, 0}));
        bool hit = false;
        for (int i = 0; i < 240; ++i) {
            w.step(1.0 / 240.0);
            hit = hit || !w.contactEvents().empty();
        }
        EXPECT_EQ(hit, offset < 2 * kR) << offset;
    }
}

TEST(Sweep, ContactTimeIsExactFromAnyStartingGap) {
    // The expected time is the smaller root of gap = v * t - a * t * t / 2. For gap 0.1 that is (2
    // - sqrt(4 - 0.3924)) / 1.962, about 0.0513 s, while the ball is still sliding.
    const double v = 2.0, a = 0.2 * kG;  // sliding decelerates the stun cue ball
    for (const double gap : {1e-12, 1e-9, 1e-6, 1e-3, 0.1}) {
        World w(siSettings());
        w.addBody(siBall({0, 0, 0}, {v, 0, 0}));
        w.addBody(siBall({2 * kR + gap, 0, 0}));
        // One long step from the start, so the event's time can be compared directly with the time
        // since the ball set off.
        w.step(0.5);
        ASSERT_EQ(w.contactEvents().size(), 1u) << gap;
        const double expected = (v - std::sqrt(v * v - 2 * a * gap)) / a;
        EXPECT_NEAR(w.contactEvents()[0].time, expected, 1e-9) << gap;
    }
}

TEST(Sweep, FastBallMeetsABallAndACushionInsideOneLongStep) {
    World w(siSettings(0.0, 0.0));
    StaticDesc wall;
    wall.shape.centre = {1.0, 0, 0};
    wall.shape.halfExtents = {0.01, 1, 1};
    w.addStatic(wall);
    // At 100 m/s a 1/60 s step covers 1.67 m, far more than the table between the balls and the wall.
    const BodyHandle cue = w.addBody(siBall({-0.5, 0, 0}, {100, 0, 0}, {}, siBallMaterial(1.0)));
    const BodyHandle obj = w.addBody(siBall({0.5, 0, 0}, {}, {}, siBallMaterial(1.0)));
    // The cue ball needs about 9.4 ms to reach the other ball, which then needs about 4.6 ms to
    // the wall: 14 ms in all, within the step's 16.7 ms.
    w.step(1.0 / 60.0);
    EXPECT_LT(w.position(obj).x, 1.0 - 0.01 - kR + 1e-9);
    // The balls must keep their order along the line; a swap would mean that one passed through
    // the other.
    EXPECT_LT(w.position(cue).x, w.position(obj).x);
    EXPECT_GE(w.contactEvents().size(), 2u);
}

TEST(Query, SphereCastDistanceToABallAndToABoxIsExact) {
    World w(siSettings());
    w.addBody(siBall({1.0, 0.01, 0}));
    StaticDesc box;
    box.shape.centre = {0, 2.0, 0};
    box.shape.halfExtents = {0.5, 0.1, 0.5};
    box.userValue = 42;
    w.addStatic(box);
    const auto hitBall = w.sphereCast({0, 0, 0}, kR, {1, 0, 0}, 5.0);
    ASSERT_TRUE(hitBall.has_value());
    // Contact comes when the centres are 2 * kR apart. With 0.01 of that sideways, about 0.0563
    // remains along the cast, giving a distance of about 0.9437.
    const double expected = 1.0 - std::sqrt(4 * kR * kR - 0.01 * 0.01);
    EXPECT_NEAR(hitBall->distance, expected, 1e-12);
    EXPECT_EQ(hitBall->collider.kind, ColliderRef::Kind::Body);
    const auto hitBox = w.sphereCast({0.3, 0, 0}, 0.05, {0, 1, 0}, 5.0);
    ASSERT_TRUE(hitBox.has_value());
    // The near face lies at y = 1.9 and the cast sphere's centre stops its radius short of it, at
    // 1.85. The reported point lies on the face, and the normal points back against the cast.
    EXPECT_NEAR(hitBox->distance, 2.0 - 0.1 - 0.05, 1e-12);
    EXPECT_EQ(hitBox->collider.userValue, 42u);
    EXPECT_NEAR(hitBox->normal.y, -1.0, 1e-12);
    EXPECT_NEAR(hitBox->point.y, 1.9, 1e-12);
    // Past a box corner the cast meets the rounded edge.
    const auto corner = w.sphereCast({0.5 + 0.03, 0, 0}, 0.05, {0, 1, 0}, 5.0);
    ASSERT_TRUE(corner.has_value());
    // The centre line passes 0.03 outside the edge at x = 0.5. With radius 0.05 that leaves 0.04
    // along the cast, so the distance is 1.86; treating the box as simply grown by the radius
    // would give 1.85.
    EXPECT_NEAR(corner->distance, 1.9 - std::sqrt(0.05 * 0.05 - 0.03 * 0.03), 1e-9);
    EXPECT_FALSE(w.sphereCast({0, 0, 0}, kR, {1, 0, 0}, 0.5).has_value());  // too short
}

TEST(Query, CastsIgnoreWhatTheyStartInsideAndHonourMasksAndTriggers) {
    World w(siSettings());
    BodyDesc d = siBall({0, 0, 0});
    d.layer = 8;
    w.addBody(d);
    StaticDesc trig;
    trig.shape.centre = {1, 0, 0};
    trig.shape.halfExtents = {0.1, 0.1, 0.1};
    trig.isTrigger = true;
    w.addStatic(trig);
    StaticDesc wall;
    wall.shape.centre = {2, 0, 0};
    wall.shape.halfExtents = {0.1, 1, 1};
    wall.layer = 3;
    w.addStatic(wall);
    // Cast from inside the ball: the ball is not reported.
    auto h = w.sphereCast({0, 0, 0}, kR, {1, 0, 0}, 5.0);
    ASSERT_TRUE(h.has_value());
    // The trigger at x = 0.9 is nearer than the wall at 1.9 and is reported by default.
    EXPECT_TRUE(h->collider.isTrigger);
    h = w.sphereCast({0, 0, 0}, kR, {1, 0, 0}, 5.0, 0xFFFFFFFFu, QueryTriggers::Ignore);
    ASSERT_TRUE(h.has_value());
    EXPECT_NEAR(h->distance, 1.9 - kR, 1e-12);
    // The mask leaves only the ball's layer, and the cast starts inside that ball, so nothing is
    // left to hit.
    EXPECT_FALSE(w.sphereCast({0, 0, 0}, kR, {1, 0, 0}, 5.0, 1u << 8, QueryTriggers::Ignore).has_value());
    // The same mask from outside does find the ball, which shows that the miss above came from the
    // starting point.
    const auto ray = w.raycast({-1, 0, 0}, {1, 0, 0}, 5.0, 1u << 8);
    ASSERT_TRUE(ray.has_value());
    EXPECT_NEAR(ray->distance, 1 - kR, 1e-12);
    EXPECT_EQ(w.overlapSphere({0.95, 0, 0}, 0.06).size(), 1u);
    EXPECT_EQ(w.overlapSphere({0.95, 0, 0}, 0.06, 0xFFFFFFFFu, QueryTriggers::Ignore).size(), 0u);
    // The centres are 0.05 apart and the radii add up to about 0.0586, so the two overlap.
    EXPECT_EQ(w.overlapSphere({0.0, 0.05, 0}, 0.03).size(), 1u);
}

TEST(Layers, SwitchedOffLayerPairsPassThroughWhileOthersStillCollide) {
    World w(siSettings(0.0, 0.0));
    w.collisionMatrix().setCollides(11, 8, false);
    StaticDesc wall;
    wall.shape.centre = {1.0, 0, 0};
    wall.shape.halfExtents = {0.01, 1, 1};
    w.addStatic(wall);
    BodyDesc d = siBall({0, 0, 0}, {2, 0, 0});
    d.layer = 11;
    const BodyHandle cue = w.addBody(d);
    d = siBall({0.5, 0, 0});
    d.layer = 8;
    const BodyHandle obj = w.addBody(d);
    // In 0.5 s at 2 m/s the cue ball passes x = 0.5 and meets the wall at about 0.48 s, so it has
    // only just turned back when the loop ends.
    for (int i = 0; i < 120; ++i) w.step(1.0 / 240.0);
    EXPECT_EQ(lengthSq(w.velocity(obj)), 0.0);  // passed through
    EXPECT_LT(w.velocity(cue).x, 0.0);          // came back off the wall
    // The layer changes while the cue ball is between the wall and the other ball. Only the pair
    // 11 and 8 is switched off, so two balls on layer 8 collide.
    w.setLayer(cue, 8);
    for (int i = 0; i < 240; ++i) w.step(1.0 / 240.0);
    EXPECT_LT(w.velocity(obj).x, 0.0);  // met on the way back
}

TEST(Handles, AHandleOfARemovedBodyIsNoLongerValidEvenWhenItsSlotIsReused) {
    World w;
    const BodyHandle a = w.addBody({});
    w.removeBody(a);
    const BodyHandle b = w.addBody({});
    EXPECT_FALSE(w.isValid(a));
    EXPECT_TRUE(w.isValid(b));
    // The slot is reused, so the index alone cannot tell the old handle from the new one; isValid
    // has to go by more than that.
    EXPECT_EQ(a.index, b.index);
    EXPECT_FALSE(w.isValid(BodyHandle{}));
}

}  // namespace
}  // namespace brimvale::physics::testing
