/*
 * Pins down which component hooks a frame runs, in what order and how often, and when changes to
 * the scene take effect. Recorder components write "name:hook" entries into a shared journal; a
 * test drives frames by hand, then compares the journal or a hook's count. Small local components
 * make requests from inside update, where destroying and deferred reparenting wait for the end of
 * the frame. The last tests cover copying objects and looking them up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "recorder.h"

using namespace engine;
using engine::testing::Journal;
using engine::testing::Recorder;

namespace {

struct FrameLoop : ::testing::Test {
    Journal journal;  // outlives the engine, whose shutdown still records onDestroy
    Engine engine;
    Scene& scene() { return engine.scene(); }
    // Picks the journal entries that begin with `prefix`, in their order; rfind from position 0
    // can match only at the start of the string.
    std::vector<std::string> only(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& e : journal)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
};

TEST_F(FrameLoop, AwakeAndStartRunBeforeTheFirstUpdate) {
    GameObject& o = scene().createObject("o");
    o.addComponent<Recorder>(&journal, "a");
    // Outside a scene builder, awake and enable run within addComponent itself; start waits for
    // the first frame.
    EXPECT_EQ(journal, (Journal{"a:awake", "a:enable"}));
    engine.time().fixedDeltaTime = 0;  // no fixed steps in this test
    engine.frame(1.0f / 60);
    EXPECT_EQ(journal, (Journal{"a:awake", "a:enable", "a:start", "a:update", "a:late"}));
}

TEST_F(FrameLoop, SceneBuilderWiresFieldsBeforeAwake) {
    struct Wired : Component {
        int value = 0;
        // -1 is neither the default 0 nor the wired 7, so a failure tells an awake that never ran
        // from one that ran too early.
        int seenInAwake = -1;
        void awake() override { seenInAwake = value; }
    };
    Wired* wired = nullptr;
    // While the builder runs, awake is held back, so fields set after addComponent are already in
    // place when it comes.
    engine.scenes().registerScene("S", [&](Scene& s) {
        auto& w = s.createObject("w").addComponent<Wired>();
        w.value = 7;
        wired = &w;
    });
    ASSERT_TRUE(engine.scenes().loadNow("S"));
    EXPECT_EQ(wired->seenInAwake, 7);
}

// One step length and frame length, with the fixed steps expected in each frame; the list's length
// is also the number of frames run.
struct StepCase {
    float step;
    float frame;
    std::vector<int> stepsPerFrame;
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, RunsAsManyStepsAsTheFrameTimeHolds) {
    Journal journal;  // outlives the engine, whose shutdown still records onDestroy
    Engine engine;
    engine.time().fixedDeltaTime = GetParam().step;
    auto& rec = engine.scene().createObject("o").addComponent<Recorder>(&journal, "r");
    std::vector<int> seen;
    for (std::size_t i = 0; i < GetParam().stepsPerFrame.size(); ++i) {
        // The count is cumulative, so the difference gives the steps of this frame alone.
        int before = rec.count("fixed");
        engine.frame(GetParam().frame);
        seen.push_back(rec.count("fixed") - before);
    }
    EXPECT_EQ(seen, GetParam().stepsPerFrame);
}

// Time that does not fill a step is carried to the next frame. With 0.02 s steps the first 1/60 s
// frame is too short for one; the second brings the total to 0.033 s, which gives one step and
// leaves 0.013 s. Six frames hold five steps, and the seventh starts over with none. In the last
// case an uncapped frame of 1 s would hold ten steps.
INSTANTIATE_TEST_SUITE_P(StepAndFrame, FixedSteps,
                         ::testing::Values(StepCase{1.0f / 240, 1.0f / 60, {4, 4, 4, 4}},
                                           StepCase{1.0f / 60, 1.0f / 60, {1, 1, 1}},
                                           StepCase{0.02f, 1.0f / 60, {0, 1, 1, 1, 1, 1, 0}},
                                           StepCase{1.0f / 60, 1.0f / 30, {2, 2}},
                                           // A frame longer than the maximum counts as the maximum.
                                           StepCase{0.1f, 1.0f, {3, 3}}),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST_F(FrameLoop, FixedStepsComeBeforeUpdateAndLateUpdateLast) {
    scene().createObject("o").addComponent<Recorder>(&journal, "a");
    engine.time().fixedDeltaTime = 1.0f / 120;
    engine.frame(1.0f / 60);
    // The first frame also records awake, enable and start; clearing them leaves the steady order,
    // with two 1/120 s steps in a 1/60 s frame.
    journal.clear();
    engine.frame(1.0f / 60);
    EXPECT_EQ(journal, (Journal{"a:fixed", "a:fixed", "a:update", "a:late"}));
}

TEST_F(FrameLoop, DestroyTakesEffectAtTheEndOfTheFrameChildrenFirstOnce) {
    GameObject& parent = scene().createObject("parent");
    GameObject& child = scene().createObject("child", &parent);
    auto& p = parent.addComponent<Recorder>(&journal, "p");
    child.addComponent<Recorder>(&journal, "c");
    struct Destroyer : Component {
        // A Ref turns false once its object is destroyed, so the updates of later frames return
        // early instead of touching a dead object.
        Ref<GameObject> target;
        void update() override {
            if (!target) return;
            scene().destroy(*target);
            scene().destroy(*target);  // a second request changes nothing
        }
    };
    scene().createObject("d").addComponent<Destroyer>().target = Ref<GameObject>(&parent);
    // A handle to a component, not the object, to show that it too goes invalid when its owner is
    // destroyed.
    Ref<Component> handle(&p);
    engine.time().fixedDeltaTime = 0;
    journal.clear();
    engine.frame(1.0f / 60);
    // Both still got their hooks of this frame up to the destroyer's update; then children go first.
    auto destroys = only("c:destroy");
    // The target was requested twice and the child goes only through its parent, yet its hook runs
    // once.
    EXPECT_EQ(destroys.size(), 1u);
    auto posChild = std::find(journal.begin(), journal.end(), "c:destroy");
    auto posParent = std::find(journal.begin(), journal.end(), "p:destroy");
    ASSERT_NE(posParent, journal.end());
    EXPECT_LT(posChild, posParent);
    EXPECT_FALSE(handle.isValid());
    EXPECT_EQ(scene().find("parent"), nullptr);
    EXPECT_EQ(scene().find("child"), nullptr);
    journal.clear();
    // The destroyer still updates in this frame, now with an empty target, and nothing more may
    // come from the parent's recorder.
    engine.frame(1.0f / 60);
    EXPECT_TRUE(only("p:").empty());
}

TEST_F(FrameLoop, ReparentingDuringATraversalIsRefusedAndCanBeDeferred) {
    GameObject& a = scene().createObject("a");
    GameObject& b = scene().createObject("b");
    struct Mover : Component {
        GameObject* child = nullptr;
        GameObject* parent = nullptr;
        // Starts as true, so the false checked below can only come from a refused setParent.
        bool direct = true;
        void update() override {
            // update runs while the engine is walking the objects, so a direct move is refused;
            // the deferred call stores the same request for the end of the frame.
            direct = child->setParent(parent);
            child->setParentLater(parent);
        }
    };
    auto& m = scene().createObject("m").addComponent<Mover>();
    m.child = &a;
    m.parent = &b;
    engine.frame(1.0f / 60);
    EXPECT_FALSE(m.direct);
    EXPECT_EQ(a.parent(), &b);          // applied at the end of the frame
    EXPECT_TRUE(a.setParent(nullptr));  // outside a traversal it works directly
}

TEST_F(FrameLoop, DeactivationStopsHooksAndReactivationResumesThem) {
    GameObject& o = scene().createObject("o");
    auto& r = o.addComponent<Recorder>(&journal, "a");
    engine.time().fixedDeltaTime = 0;
    engine.frame(0.016f);
    o.setActive(false);
    // The inactive frame adds no update, so the count is still the 1 from the frame before.
    engine.frame(0.016f);
    EXPECT_EQ(r.count("update"), 1);
    EXPECT_EQ(r.count("disable"), 1);
    o.setActive(true);
    engine.frame(0.016f);
    EXPECT_EQ(r.count("update"), 2);
    // start runs once in a component's life; reactivation does not repeat it.
    EXPECT_EQ(r.count("start"), 1);
}

TEST_F(FrameLoop, InstantiateCopiesObjectsChildrenAndComponentFields) {
    struct Value : Component {
        int v = 0;
    };
    GameObject& tpl = scene().createObject("Ball");
    tpl.setTag("Ball");
    tpl.transform().setLocalPosition({1, 2, 3});
    tpl.addComponent<Value>().v = 42;
    scene().createObject("shadow", &tpl);
    GameObject& copy = scene().instantiate(tpl);
    EXPECT_NE(&copy, &tpl);
    EXPECT_EQ(copy.tag(), "Ball");
    // The template has no parent, so its local position is also the world position expected of the
    // copy.
    EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 3}));
    ASSERT_NE(copy.getComponent<Value>(), nullptr);
    EXPECT_EQ(copy.getComponent<Value>()->v, 42);
    EXPECT_NE(copy.getComponent<Value>(), tpl.getComponent<Value>());
    EXPECT_NE(copy.findChild("shadow"), nullptr);
    // The copied component must point to its new owner: field values are carried over, the link to
    // the template is not.
    EXPECT_EQ(&copy.getComponent<Value>()->gameObject(), &copy);
}

TEST_F(FrameLoop, LookupsByNameTagAndTypeSeeOnlyActiveObjects) {
    struct Marker : Component {};
    GameObject& a = scene().createObject("Table");
    a.setTag("bumper");
    a.addComponent<Marker>();
    // Each lookup is first seen to succeed, so the nulls below can only come from the
    // deactivation.
    EXPECT_EQ(scene().find("Table"), &a);
    EXPECT_EQ(scene().findWithTag("bumper"), &a);
    EXPECT_NE(scene().findObjectOfType<Marker>(), nullptr);
    a.setActive(false);
    EXPECT_EQ(scene().find("Table"), nullptr);
    EXPECT_EQ(scene().findWithTag("bumper"), nullptr);
    EXPECT_EQ(scene().findObjectOfType<Marker>(), nullptr);
}

}  // namespace
