// A table for component tests: the match's room and log, an engine with the table's physics,
// "GameScene" built in code and started, and helpers to run frames and read the log. Tests drive it through
// the components' own operations or received events, never by running a scenario.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/physics_runner.h"
#include "engine/core/scene.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/match/match_room.h"
#include "game/scenes/game_scene.h"
#include "game/table/ball_physics.h"

namespace game::testing {

struct TableFixture : ::testing::Test {
    // Declared before the engine, so that they outlive the table.
    MatchRoom room;
    MatchLog log;
    std::unique_ptr<engine::PhysicsRunner> physics = BallPhysics::makeRunner();
    std::unique_ptr<engine::Engine> engine;
    std::vector<std::string> lines;
    MatchLog::ListenerId listener = 0;

    void SetUp() override {
        GameManager& gm = GameManager::Instance();
        gm.restoreDefaults();
        gm.matchRoom = &room;
        gm.matchLog = &log;
        listener = log.addListener([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        engine.reset();
        log.removeListener(listener);
        GameManager::Instance().restoreDefaults();
    }
    // Opens the table as the menu would: offline or online, as the room owner (breaker) or not.
    void open(bool offline, bool roomOwner = true, int table = 0) {
        GameManager& gm = GameManager::Instance();
        gm.offlineMode = offline;
        gm.roomOwner = roomOwner;
        gm.tableNumber = table;
        engine = std::make_unique<engine::Engine>();
        engine->setPhysics(physics.get());
        GameSceneOptions o;
        o.rackSeed = 7;
        registerTableScenes(engine->scenes(), o);
        engine->scenes().loadNow("GameScene");
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0f / 60.0f);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    engine::GameObject* find(const std::string& name) const {
        for (auto* o : engine->scene().objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    template <class T>
    T* component(const std::string& object) const {
        engine::GameObject* o = find(object);
        return o ? o->getComponent<T>() : nullptr;
    }
    // Lines of `kind` logged so far, without their time stamps.
    std::vector<std::string> logged(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            auto sp = l.find(' ');
            if (l.compare(sp + 1, kind.size(), kind) == 0) out.push_back(l.substr(sp + 1));
        }
        return out;
    }
};

}  // namespace game::testing
