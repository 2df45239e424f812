// The physics components on real scene objects: bodies follow their transforms and back, callbacks
// arrive after the step on both objects, triggers pair, queries find objects, layers switch.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/standard_table.h"
#include "engine/scene_physics/collider.h"
#include "engine/scene_physics/physics_bridge.h"
#include "engine/scene_physics/rigidbody.h"

using namespace engine;
namespace t = brimvale::physics::table;

namespace {

struct Events : Component {
    std::vector<std::string>* log = nullptr;
    PhysicsBridge* bridge = nullptr;
    bool sawEventsOfTheStep = true;
    void onCollisionEnter(const Collision& c) override {
        log->push_back(gameObject().name() + " hit " + c.other->name());
        // The callback comes after the step: the world already holds the step's events.
        sawEventsOfTheStep = sawEventsOfTheStep && !bridge->world().contactEvents().empty();
    }
    void onTriggerEnter(Component& other) override {
        log->push_back(gameObject().name() + " enter " + other.gameObject().name());
    }
    void onTriggerExit(Component& other) override {
        log->push_back(gameObject().name() + " exit " + other.gameObject().name());
    }
};

struct ScenePhysics : ::testing::Test {
    PhysicsBridge bridge{t::worldSettings()};  // outlives the engine, whose shutdown removes bodies
    Engine engine;
    std::vector<std::string> log;
    ScenePhysics() {
        engine.setPhysics(&bridge);
        engine.time().fixedDeltaTime = static_cast<float>(t::kFixedStep);
        t::configureLayers(bridge.world().collisionMatrix());
    }
    GameObject& ball(const std::string& name, Vec3 p) {
        GameObject& o = engine.scene().createObject(name);
        o.setLayer(t::kBallLayer);
        o.transform().setPosition(p);
        auto& col = o.addComponent<SphereCollider>();
        col.setRadius(static_cast<float>(t::kBallRadius));
        col.setMaterial(PhysicsMaterial::fromPhysics(t::ballMaterial()));
        auto& rb = o.addComponent<Rigidbody>();
        rb.setMass(static_cast<float>(t::kBallMass));
        rb.setMaxAngularVelocity(150);
        rb.setConstraints(RigidbodyConstraints::freezePositionZ());
        auto& ev = o.addComponent<Events>();
        ev.log = &log;
        ev.bridge = &bridge;
        return o;
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.frame(1.0f / 60.0f);
    }
};

TEST_F(ScenePhysics, StruckBallMovesAndItsTransformFollowsWhileItsDepthStays) {
    GameObject& cue = ball("cue", {-2.0f, 0.0f, -0.24f});
    Rigidbody& rb = *cue.getComponent<Rigidbody>();
    rb.applyImpulseAtPoint({1.0f, 0.0f, 0.0f}, cue.transform().position());
    EXPECT_FLOAT_EQ(rb.velocity().x, 1.0f / static_cast<float>(t::kBallMass));
    run(0.5f);
    EXPECT_GT(cue.transform().position().x, 2.0f);
    EXPECT_FLOAT_EQ(cue.transform().position().z, -0.24f);
}

TEST_F(ScenePhysics, ContactCallbacksReachBothObjectsOnceAfterTheStep) {
    GameObject& a = ball("a", {-1.0f, 0.0f, -0.24f});
    ball("b", {0.0f, 0.0f, -0.24f});
    a.getComponent<Rigidbody>()->setVelocity({3.0f, 0.0f, 0.0f});
    run(1.0f);
    ASSERT_EQ(log, (std::vector<std::string>{"a hit b", "b hit a"}));
    EXPECT_TRUE(a.getComponent<Events>()->sawEventsOfTheStep);
}

TEST_F(ScenePhysics, PocketVolumeReportsEnterAndExitToBothSides) {
    GameObject& pocket = engine.scene().createObject("pocket");
    pocket.transform().setPosition({1.0f, 0.0f, -0.24f});
    auto& box = pocket.addComponent<BoxCollider>();
    box.setSize({0.5f, 2.0f, 2.0f});
    box.setIsTrigger(true);
    box.setCentreTrigger(true);
    pocket.addComponent<Events>().log = &log;
    GameObject& b = ball("ball", {0.0f, 0.0f, -0.24f});
    b.getComponent<Rigidbody>()->setVelocity({4.0f, 0.0f, 0.0f});
    run(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"pocket enter ball", "ball enter pocket", "pocket exit ball",
                                             "ball exit pocket"}));
}

TEST_F(ScenePhysics, PlacingTheObjectTeleportsAndWakesItsBody) {
    GameObject& b = ball("ball", {0.0f, 0.0f, -0.24f});
    Rigidbody& rb = *b.getComponent<Rigidbody>();
    rb.sleep();
    EXPECT_TRUE(rb.isSleeping());
    b.transform().setPosition({2.0f, 1.0f, -0.24f});
    run(0.1f);
    EXPECT_FLOAT_EQ(rb.position().x, 2.0f);
    EXPECT_FLOAT_EQ(rb.position().y, 1.0f);
    // A released ball falls through the open cloth (+Z) once its constraints are cleared.
    rb.setConstraints(RigidbodyConstraints::none());
    rb.setVelocity({0.0f, 0.0f, 5.0f});
    run(0.2f);
    EXPECT_GT(b.transform().position().z, 0.5f);
}

TEST_F(ScenePhysics, SphereCastFindsTheObjectAndLayersCanBeSwitched) {
    GameObject& cue = ball("cue", {-2.0f, 0.0f, -0.24f});
    ball("object", {0.0f, 0.0f, -0.24f});
    const auto hit = bridge.sphereCast({-2.0f, 0.0f, -0.24f}, static_cast<float>(t::kBallRadius), {1, 0, 0},
                                       10.0f, 1u << t::kBallLayer);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject->name(), "object");
    EXPECT_NEAR(hit->distance, 2.0f - 2.0f * static_cast<float>(t::kBallRadius), 1e-5f);
    cue.setLayer(t::kCueShotLayer);
    cue.getComponent<Rigidbody>()->setVelocity({3.0f, 0.0f, 0.0f});
    run(1.5f);
    EXPECT_TRUE(log.empty());  // passed through the object ball
    EXPECT_GT(cue.transform().position().x, 0.5f);
}

TEST_F(ScenePhysics, DisablingTheRigidbodyLeavesAStaticColliderAndDestroyingTheObjectRemovesIt) {
    GameObject& b = ball("ball", {0.0f, 0.0f, -0.24f});
    EXPECT_EQ(bridge.world().bodyCount(), 1u);
    b.getComponent<Rigidbody>()->setEnabled(false);
    EXPECT_EQ(bridge.world().bodyCount(), 0u);
    EXPECT_EQ(bridge.overlapSphere({0.0f, 0.0f, -0.24f}, 0.01f).size(), 1u);
    b.getComponent<Rigidbody>()->setEnabled(true);
    EXPECT_EQ(bridge.world().bodyCount(), 1u);
    engine.scene().destroy(b);
    run(0.05f);
    EXPECT_EQ(bridge.world().bodyCount(), 0u);
    EXPECT_TRUE(bridge.overlapSphere({0.0f, 0.0f, -0.24f}, 0.01f).empty());
}

}  // namespace
