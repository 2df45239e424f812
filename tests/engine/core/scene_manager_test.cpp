/*
 * Checks that a scene load asked for during a frame swaps scenes once that frame is over, and that
 * an unregistered name is turned down. Scenes are registered as builder callbacks, and recorders
 * in the first one show through the journal which components were destroyed and which live on.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "recorder.h"

using namespace engine;
using engine::testing::Journal;
using engine::testing::Recorder;

namespace {

TEST(SceneLoad, TakesEffectAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    Journal journal;  // outlives the engine, whose shutdown still records onDestroy
    Engine engine;
    engine.scenes().registerScene("A", [&](Scene& s) {
        GameObject& keep = s.createObject("Manager");
        keep.addComponent<Recorder>(&journal, "manager");
        // Only the parent is marked persistent; the child has to survive through its place in the
        // hierarchy.
        s.createObject("child", &keep);
        keep.dontDestroyOnLoad();
        s.createObject("Table").addComponent<Recorder>(&journal, "table");
    });
    engine.scenes().registerScene("B", [&](Scene& s) { s.createObject("Menu"); });
    ASSERT_TRUE(engine.scenes().loadNow("A"));
    engine.frame(0.016f);

    struct Loader : Component {
        // Asks for the load from inside the scene that it will replace, while that scene is being
        // updated.
        void update() override { Engine::get().scenes().load("B"); }
    };
    engine.scene().createObject("loader").addComponent<Loader>();
    std::string seen;
    engine.scenes().setLoadListener([&](const std::string& n) { seen = n; });
    engine.frame(0.016f);
    EXPECT_EQ(seen, "B");
    // Fetched after the frame, since the load has replaced the current scene by then.
    Scene& b = engine.scene();
    EXPECT_EQ(b.name(), "B");
    EXPECT_NE(b.find("Menu"), nullptr);
    ASSERT_NE(b.find("Manager"), nullptr);
    EXPECT_NE(b.find("Manager")->findChild("child"), nullptr);
    EXPECT_EQ(b.find("Table"), nullptr);
    EXPECT_EQ(b.find("loader"), nullptr);

    int tableDestroys = 0, managerDestroys = 0;
    for (auto& e : journal) {
        tableDestroys += e == "table:destroy";
        managerDestroys += e == "manager:destroy";
    }
    EXPECT_EQ(tableDestroys, 1);
    EXPECT_EQ(managerDestroys, 0);
    // The surviving component keeps running in the new scene.
    journal.clear();
    // The journal was just emptied, so a "manager:update" entry can only come from this frame.
    engine.frame(0.016f);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "manager:update"), journal.end());
}

TEST(SceneLoad, UnknownSceneIsRefused) {
    Engine engine;
    EXPECT_FALSE(engine.scenes().load("Nowhere"));
    EXPECT_TRUE(engine.scenes().pendingLoad().empty());
}

}  // namespace
