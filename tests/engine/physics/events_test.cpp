// The event contract: one contact-enter per contact begin, paired trigger enter/exit, and events
// handed out after the step that produced them.
#include <gtest/gtest.h>

#include "physics_test_util.h"

namespace brimvale::physics::testing {
namespace {

TEST(Events, ACollisionGivesOneEnterWithTheOtherColliderAndTheRelativeVelocity) {
    // Run with cloth friction: the ball starts without spin, slides until it rolls at 5/7 of its
    // speed, about 0.71 m/s, and loses little more by the impact, so the 0.5 bound below holds
    // with room to spare.
    World w(siSettings());
    BodyDesc d = siBall({0, 0, 0}, {1.0, 0, 0});
    d.userValue = 1;
    w.addBody(d);
    d = siBall({0.3, 0, 0});
    d.userValue = 2;
    w.addBody(d);
    int enters = 0;
    // 2400 steps are 10 s, long past the impact, so a repeated enter for the same pair would show
    // in the count.
    for (int i = 0; i < 2400; ++i) {
        w.step(1.0 / 240.0);
        for (const ContactEvent& e : w.contactEvents()) {
            ++enters;
            // The order of a and b is left open: 1 + 2 gives 3 whichever ball comes first.
            EXPECT_EQ(e.a.userValue + e.b.userValue, 3u);
            EXPECT_GT(std::abs(e.relativeVelocity.x), 0.5);  // slowed by the cloth on the way
            EXPECT_GT(e.impulse, 0.0);
        }
    }
    EXPECT_EQ(enters, 1);
}

TEST(Events, ARestingContactBeginsOnceAndNotAgainWhileItLasts) {
    WorldSettings s = siSettings();
    World w(s);
    StaticDesc floor;
    // Gravity points along +z, so the floor fills z from 0 to 1 and the ball sits above it at
    // negative z, with a 1 cm drop.
    floor.shape.centre = {0, 0, 0.5};
    floor.shape.halfExtents = {5, 5, 0.5};
    floor.userValue = 9;
    w.addStatic(floor);
    BodyDesc d = siBall({0, 0, -kR - 0.01});
    // siBall freezes movement along z; without clearing that the ball would hang in place and
    // never reach the floor.
    d.constraints = {};
    const BodyHandle b = w.addBody(d);
    int enters = 0;
    for (int i = 0; i < 2400; ++i) {
        w.step(1.0 / 240.0);
        enters += static_cast<int>(w.contactEvents().size());
    }
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(w.isSleeping(b));
    EXPECT_NEAR(w.position(b).z, -kR, 1e-6);
}

TEST(Events, TriggerEnterAndExitComeInPairsEvenWhenPassedWithinOneStep) {
    // At 0.5 m/s a step covers about 2 mm, so crossing the 0.1 m box takes dozens of steps. At 300
    // m/s a step covers 1.25 m, which carries the ball from 0 past the whole box at once.
    for (const double speed : {0.5, 300.0}) {
        World w(siSettings(0.0, 0.0));
        StaticDesc t;
        t.shape.centre = {1.0, 0, 0};
        t.shape.halfExtents = {0.05, 0.5, 0.5};
        t.isTrigger = true;
        t.userValue = 77;
        w.addStatic(t);
        const BodyHandle b = w.addBody(siBall({0, 0, 0}, {speed, 0, 0}));
        std::vector<TriggerEvent::Kind> seen;
        int enterStep = -1, exitStep = -1;
        for (int i = 0; i < 2400 && w.position(b).x < 2.0; ++i) {
            w.step(1.0 / 240.0);
            for (const TriggerEvent& e : w.triggerEvents()) {
                EXPECT_EQ(e.trigger.userValue, 77u);
                seen.push_back(e.kind);
                (e.kind == TriggerEvent::Kind::Enter ? enterStep : exitStep) = i;
            }
        }
        // Asserted first because seen[0] and seen[1] are read next.
        ASSERT_EQ(seen.size(), 2u) << speed;
        EXPECT_EQ(seen[0], TriggerEvent::Kind::Enter);
        EXPECT_EQ(seen[1], TriggerEvent::Kind::Exit);
        if (speed > 100)
            EXPECT_EQ(enterStep, exitStep);
        else
            EXPECT_LT(enterStep, exitStep);
    }
}

TEST(Events, ACentreTriggerReportsOnlyOnceTheCentreIsInside) {
    World w(siSettings(0.0, 0.0));
    StaticDesc t;
    t.shape.centre = {1.0, 0, 0};
    t.shape.halfExtents = {0.5, 0.5, 0.5};
    t.isTrigger = true;
    t.triggerMode = TriggerMode::Centre;
    w.addStatic(t);
    // 0.24 m/s moves the centre 1 mm per step. The ball's surface reaches the face at x = 0.5 some
    // 28 steps before its centre does.
    const BodyHandle b = w.addBody(siBall({0, 0, 0}, {0.24, 0, 0}));
    for (int i = 0; i < 2400; ++i) {
        w.step(1.0 / 240.0);
        if (!w.triggerEvents().empty()) {
            EXPECT_GE(w.position(b).x, 0.5);
            // The event must come in the very step that carries the centre in, so the overshoot is
            // less than one step's 1 mm; 1e-12 allows for rounding.
            EXPECT_LT(w.position(b).x, 0.5 + 0.001 + 1e-12);
            return;
        }
    }
    FAIL() << "no trigger event";
}

TEST(Events, RemovingABodyInsideATriggerClosesItsPair) {
    World w(siSettings());
    StaticDesc t;
    t.shape.halfExtents = {1, 1, 1};
    t.isTrigger = true;
    w.addStatic(t);
    const BodyHandle b = w.addBody(siBall({0, 0, 0}, {0.1, 0, 0}));
    w.step(1.0 / 240.0);
    ASSERT_EQ(w.triggerEvents().size(), 1u);
    w.removeBody(b);
    // removeBody adds the Exit to the current list itself, behind the Enter, with no step in
    // between.
    ASSERT_EQ(w.triggerEvents().size(), 2u);
    EXPECT_EQ(w.triggerEvents()[1].kind, TriggerEvent::Kind::Exit);
}

TEST(Events, EventsBelongToTheStepThatMadeThemAndTheWorldCanChangeBetweenSteps) {
    World w(siSettings());
    const BodyHandle a = w.addBody(siBall({0, 0, 0}, {2.0, 0, 0}));
    const BodyHandle o = w.addBody(siBall({0.08, 0, 0}));
    // The gap is 0.08 - 2 * kR, about 0.023 m, and the ball covers about 0.033 m in this step, so
    // the contact falls inside it.
    w.step(1.0 / 60.0);
    ASSERT_EQ(w.contactEvents().size(), 1u);
    // Reacting to the event (here: taking the struck ball away) is safe: the step is over.
    w.removeBody(o);
    w.step(1.0 / 60.0);
    // Each step starts its list afresh; the earlier contact must not linger.
    EXPECT_TRUE(w.contactEvents().empty());
    EXPECT_TRUE(w.isValid(a));
}

}  // namespace
}  // namespace brimvale::physics::testing
