/*
 * Checks the link between scene objects and the physics world: bodies move their objects, contacts
 * and triggers call component methods, and queries and touches find colliders. The fixture joins a
 * ScenePhysics to an Engine and turns gravity off. Tests place balls and boxes, advance whole
 * frames with run() and then compare transforms and the calls that Events has recorded. Changes to
 * position, layer or activity made between runs must take effect in the next run.
 */
#include "engine/scene_physics/scene_physics.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/standard_table.h"
#include "engine/scene_physics/collider.h"
#include "engine/scene_physics/rigidbody.h"

using namespace engine;

namespace {

// Keeps the calls as text in order of arrival, so comparing the whole list also reveals a repeated
// or misplaced call.
struct Events : Component {
    std::vector<std::string> seen;
    Vec3 positionWhenHit;
    void onCollisionEnter(const Collision& c) override {
        seen.push_back("hit:" + c.other->tag());
        // Must be read inside the callback: by the end of run() the ball has already bounced away.
        positionWhenHit = transform().position();
    }
    void onTriggerEnter(Component& other) override { seen.push_back("enter:" + other.gameObject().tag()); }
    void onTriggerExit(Component& other) override { seen.push_back("exit:" + other.gameObject().tag()); }
    void onPointerDown(const PointerEvent&) override { seen.push_back("down"); }
};

struct Bridge : ::testing::Test {
    // Members are destroyed in reverse order of declaration, so swapping these two would make the
    // engine shut down against a ScenePhysics that is gone.
    ScenePhysics physics;  // outlives the engine, whose shutdown unloads the scene from it
    Engine engine;
    Bridge() {
        engine.setPhysics(&physics);
        // A frame of 1/60 s thus holds about four physics steps.
        engine.time().fixedDeltaTime = 1.0f / 240;
        // auto makes a copy, so the change counts only once setSettings() hands it back; the other
        // settings keep their values. Without gravity the balls fly straight and the tests can
        // predict where they are.
        auto s = physics.world(engine.scene()).settings();
        s.gravity = {0, 0, 0};
        physics.world(engine.scene()).setSettings(s);
    }
    GameObject& ball(const std::string& tag, Vec3 at, Vec3 velocity) {
        GameObject& o = engine.scene().createObject(tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        // The contact positions expected in the tests are worked out from this radius.
        o.addComponent<SphereCollider>().radius = 0.16f;
        auto& rb = o.addComponent<Rigidbody>();
        rb.setMass(0.05f);
        rb.setVelocity(velocity);
        rb.setAngularDrag(0);
        o.addComponent<Events>();
        return o;
    }
    // A box gets no Rigidbody, so it stays put when a ball meets it. As a trigger it lets balls
    // through and reports enter and exit instead of a hit.
    GameObject& box(const std::string& tag, Vec3 at, Vec3 size, bool trigger) {
        GameObject& o = engine.scene().createObject(tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        auto& b = o.addComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        o.addComponent<Events>();
        return o;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60);
    }
};

TEST_F(Bridge, BodiesMoveTheirObjectsAndContactsReachBothSidesAfterTheStep) {
    GameObject& b = ball("Ball1", {0, 0, 0}, {4, 0, 0});
    GameObject& wall = box("bumper", {2, 0, 0}, {0.2f, 4, 4}, false);
    b.getComponent<SphereCollider>()->setMaterial({0.2f, 0.8f});
    wall.getComponent<BoxCollider>()->setMaterial({0.2f, 0.8f});
    // The wall's near face is at 1.9, so the ball touches it with its centre at 1.74. At speed 4
    // that takes 0.435 s, about 26 frames: after 10 frames the ball is still on its way at about
    // 0.67, and the next 30 include the bounce.
    run(10);
    EXPECT_GT(b.transform().position().x, 0.5f);
    run(30);
    auto* be = b.getComponent<Events>();
    auto* we = wall.getComponent<Events>();
    ASSERT_EQ(be->seen, (std::vector<std::string>{"hit:bumper"}));
    EXPECT_EQ(we->seen, (std::vector<std::string>{"hit:Ball1"}));
    // Delivered after the step: the ball's transform already shows it at the wall.
    EXPECT_NEAR(be->positionWhenHit.x, 2 - 0.1f - 0.16f, 0.05f);
    EXPECT_LT(b.getComponent<Rigidbody>()->velocity().x, 0.0f);  // bounced back
}

TEST_F(Bridge, TriggersReportEnterAndExitToBothObjects) {
    GameObject& b = ball("Ball2", {0, 0, 0}, {3, 0, 0});
    GameObject& pot = box("Pot1", {1.5f, 0, 0}, {0.5f, 2, 2}, true);
    // The box spans 1.25 to 1.75, so the ball enters at about 1.09 and has left at about 1.91. In
    // 60 frames it travels 3 units, enough for both events.
    run(60);
    EXPECT_EQ(b.getComponent<Events>()->seen, (std::vector<std::string>{"enter:Pot1", "exit:Pot1"}));
    EXPECT_EQ(pot.getComponent<Events>()->seen, (std::vector<std::string>{"enter:Ball2", "exit:Ball2"}));
}

TEST_F(Bridge, MovingTheTransformTeleportsTheBodyAndDeactivationTakesItOut) {
    GameObject& b = ball("Ball3", {0, 0, 0}, {0, 0, 0});
    GameObject& wall = box("bumper", {0, 3, 0}, {4, 0.2f, 4}, false);
    // Runs a frame with the ball at its first place, so that the move below changes a body that
    // has already been simulated.
    run(1);
    b.transform().setPosition({0, 2, 0});
    b.getComponent<Rigidbody>()->setVelocity({0, 2, 0});
    // The wall's lower face is at 2.9 and contact comes at 2.74. From y = 2 at speed 2 that takes
    // about 22 frames; from the old place the ball would get no further than about 1.33 and never
    // hit.
    run(40);
    EXPECT_EQ(b.getComponent<Events>()->seen.size(), 1u);  // hit the wall from its new place
    wall.setActive(false);
    b.transform().setPosition({0, 2.5f, 0});
    b.getComponent<Rigidbody>()->setVelocity({0, 2, 0});
    // Thirty frames at speed 2 carry the ball from 2.5 to about 3.5, whereas an active wall would
    // stop it at 2.74.
    run(30);
    EXPECT_GT(b.transform().position().y, 3.2f);  // the wall is no longer in the world
    EXPECT_EQ(b.getComponent<Events>()->seen.size(), 1u);
}

TEST_F(Bridge, LayerChangesApplyToTheCollisionMatrix) {
    // The pair is switched off before the balls exist, and they get their layers after their
    // colliders, so the matrix has to be applied to the current layers.
    physics.world(engine.scene()).collisionMatrix().setCollides(11, 8, false);
    GameObject& cue = ball("WhiteBall", {0, 0, 0}, {3, 0, 0});
    GameObject& obj = ball("Ball1", {1, 0, 0}, {0, 0, 0});
    obj.setLayer(8);
    cue.setLayer(11);
    // The cue ball moves 1.5 units. The centres would be 0.32 apart at contact, so a collision
    // would have stopped it near 0.68.
    run(30);
    EXPECT_TRUE(cue.getComponent<Events>()->seen.empty());
    EXPECT_GT(cue.transform().position().x, 1.2f);  // passed through
    // Both balls are now on layer 8, which still collides with itself. Putting them back repeats
    // the run; the cue ball's velocity carries over, since nothing has slowed it.
    cue.setLayer(8);
    cue.transform().setPosition({0, 0, 0});
    obj.transform().setPosition({1, 0, 0});
    run(30);
    EXPECT_EQ(cue.getComponent<Events>()->seen, (std::vector<std::string>{"hit:Ball1"}));
}

TEST_F(Bridge, QueriesAndTouchesFindTheCollider) {
    box("bumper", {2, 0, 0}, {0.2f, 4, 4}, false);
    // The distance is how far the sphere's centre travels before its surface touches the box: 2 -
    // 0.1 - 0.16 = 1.74.
    auto hit = physics.sphereCast(engine.scene(), {0, 0, 0}, 0.16f, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->tag(), "bumper");
    EXPECT_NEAR(hit->distance, 2 - 0.1f - 0.16f, 1e-4);

    GameObject& camera = engine.scene().createObject("Camera");
    camera.transform().setPosition({0, 0, -10});
    camera.addComponent<Camera>().orthographicSize = 4;
    GameObject& knob = box("knob", {0, 0, 0}, {1, 1, 1}, true);
    // Asking the camera for the point keeps the test independent of the screen size. The knob is a
    // trigger, so this also shows that triggers receive touches.
    Vec2 screen = camera.getComponent<Camera>()->worldToScreen({0, 0, 0});
    engine.input().queueDown(0, screen);
    run(1);
    EXPECT_EQ(knob.getComponent<Events>()->seen, (std::vector<std::string>{"down"}));
}

TEST_F(Bridge, ABallThatStopsAndSleepsInsideAStepLeavesItsObjectWhereItStopped) {
    // Replaces the whole settings object, including the zero gravity from the fixture, so that the
    // ball can slow down and come to rest.
    physics.world(engine.scene()).setSettings(brimvale::physics::table::worldSettings());
    GameObject& b = ball("Ball1", {0, 0, -0.24f}, {1.0f, 0, 0});
    Rigidbody& rb = *b.getComponent<Rigidbody>();
    rb.setConstraints(RigidbodyConstraints::freezeZ());
    // Advances one frame at a time, ten seconds at most, and stops at the frame in which the body
    // falls asleep. Running on could hide a transform that had missed the last part of the
    // movement, hence the exact comparison below.
    for (int i = 0; i < 60 * 10 && !rb.isSleeping(); ++i) run(1);
    ASSERT_TRUE(rb.isSleeping());
    EXPECT_EQ(b.transform().position().x, rb.position().x);
    EXPECT_GT(b.transform().position().x, 0.1f);
}

}  // namespace
