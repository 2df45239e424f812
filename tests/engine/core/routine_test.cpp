/*
 * Checks when coroutines started on a component resume, and when they must not. The shared fixture
 * drives a real engine in 0.1 s frames, and its sample routine logs a line with the game time
 * after each kind of wait. The length of the log therefore tells how far the routine has got.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

struct Routines : ::testing::Test {
    Engine engine;
    // Uses engine in its initialiser, so it must stay declared after it.
    Component& owner = engine.scene().createObject("o").addComponent<Component>();
    std::vector<std::pair<std::string, double>> log;
    void note(const std::string& s) { log.emplace_back(s, engine.time().time); }
    void runFrames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    Routine steps() {
        note("begin");
        co_await seconds(0.25f);
        note("after-seconds");
        co_await nextFrame();
        note("after-frame");
        co_await until([this] { return flag; });
        note("after-until");
    }
    bool flag = false;
};

TEST_F(Routines, RunToTheFirstWaitThenResumeInGameTime) {
    owner.startRoutine(steps());
    ASSERT_EQ(log.size(), 1u);  // ran synchronously to its first wait
    runFrames(2);
    EXPECT_EQ(log.size(), 1u);
    runFrames(1);  // 0.3 >= 0.25
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NEAR(log[1].second, 0.3, 1e-6);
    runFrames(1);
    ASSERT_EQ(log.size(), 3u);
    // Here the routine is held by until, and flag is still false, so extra frames add nothing.
    runFrames(3);
    EXPECT_EQ(log.size(), 3u);
    flag = true;
    runFrames(1);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(Routines, TimeScaleZeroFreezesSecondsWaits) {
    owner.startRoutine(steps());
    engine.time().timeScale = 0.0f;
    runFrames(50);
    EXPECT_EQ(log.size(), 1u);
    engine.time().timeScale = 1.0f;
    runFrames(3);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Routines, StopAllEndsEveryRoutineOfTheComponent) {
    owner.startRoutine(steps());
    owner.startRoutine(steps());
    EXPECT_EQ(engine.routines().size(), 2u);
    owner.stopAllRoutines();
    runFrames(10);
    // The two entries are the "begin" lines, written while startRoutine ran each routine to its
    // first wait.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(Routines, ARoutineOfADestroyedComponentNeverResumes) {
    owner.startRoutine(steps());
    engine.scene().destroy(owner.gameObject());
    runFrames(10);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Routines, ARoutineMayStopItsOwnComponentsRoutinesWhileRunning) {
    // A coroutine lambda reads its captures through the closure object, so the closure needs a
    // name that outlives the frames run below; a temporary would leave this dangling.
    auto selfStop = [this]() -> Routine {
        co_await nextFrame();
        note("stopping");
        // The routine is still executing here, and destroying a coroutine that is not suspended is
        // undefined behaviour, so the stop has to cope with a running caller.
        owner.stopAllRoutines();
        co_await nextFrame();
        note("never");
    };
    owner.startRoutine(selfStop());
    runFrames(5);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].first, "stopping");
}

}  // namespace
