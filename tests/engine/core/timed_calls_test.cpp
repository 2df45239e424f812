/*
 * Checks named delayed calls on a component: when they fire, how they repeat, and what cancels
 * them. The fixture steps a real engine in 0.1 s frames, and each callback records its name with
 * the game time, so the tests compare both order and moment. Delays count in game time, which the
 * time scale stretches or freezes.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

struct Timed : ::testing::Test {
    Engine engine;
    // Needs engine to be constructed first, so the declaration order matters.
    Component& owner = engine.scene().createObject("o").addComponent<Component>();
    std::vector<std::pair<std::string, double>> fired;
    void record(const std::string& name) { fired.emplace_back(name, engine.time().time); }
    void runFrames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
};

TEST_F(Timed, FiresAtTheFirstFrameAtOrAfterItsGameTime) {
    owner.invoke("late", 0.35f, [&] { record("late"); });
    owner.invoke("soon", 0.1f, [&] { record("soon"); });
    // The 0.35 s call is not due at 0.3 s, so it fires on the fourth frame, at 0.4 s. It was
    // queued first but runs second: due time decides.
    runFrames(5);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].first, "soon");
    EXPECT_NEAR(fired[0].second, 0.1, 1e-6);
    EXPECT_EQ(fired[1].first, "late");
    EXPECT_NEAR(fired[1].second, 0.4, 1e-6);
}

TEST_F(Timed, CancelByNameAndCancelAll) {
    owner.invoke("a", 0.1f, [&] { record("a"); });
    owner.invoke("b", 0.1f, [&] { record("b"); });
    // Shares its name with the first call, so the single cancel below must remove both.
    owner.invoke("a", 0.2f, [&] { record("a2"); });
    EXPECT_TRUE(owner.isInvoking("a"));
    owner.cancelInvoke("a");
    EXPECT_FALSE(owner.isInvoking("a"));
    runFrames(3);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, "b");

    owner.invoke("c", 0.1f, [&] { record("c"); });
    owner.invoke("d", 0.1f, [&] { record("d"); });
    owner.cancelInvoke();
    runFrames(3);
    // The one entry is still "b" from the first half; neither "c" nor "d" ran.
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(Timed, FollowsTheTimeScale) {
    owner.invoke("x", 1.0f, [&] { record("x"); });
    engine.time().timeScale = 0.0f;
    runFrames(30);
    EXPECT_TRUE(fired.empty());
    engine.time().timeScale = 2.0f;
    runFrames(4);  // 0.8 s of game time
    EXPECT_TRUE(fired.empty());
    runFrames(1);  // 1.0 s
    EXPECT_EQ(fired.size(), 1u);
    // Real time ignores the scale: 30 frozen frames and 5 doubled ones, at 0.1 s each, make 3.5 s.
    EXPECT_NEAR(engine.time().realtimeSinceStartup, 3.5, 1e-5);
}

TEST_F(Timed, ACallOfADestroyedComponentNeverRuns) {
    owner.invoke("x", 0.25f, [&] { record("x"); });
    engine.scene().destroy(owner.gameObject());  // gone at the end of the next frame, before 0.25 s
    runFrames(3);
    EXPECT_TRUE(fired.empty());
}

TEST_F(Timed, RepeatingCallsFireUntilCancelled) {
    owner.invokeRepeating("tick", 0.1f, 0.2f, [&] { record("tick"); });
    runFrames(6);  // fires at 0.1, 0.3, 0.5
    EXPECT_EQ(fired.size(), 3u);
    owner.cancelInvoke("tick");
    runFrames(6);
    EXPECT_EQ(fired.size(), 3u);
}

}  // namespace
