// A table played with real physics for property tests: the TableFixture's "GameScene", plus a shot
// as the power control requests it, waiting for a shot's judgement, and the balls still in play.
#pragma once

#include <vector>

#include "game/match/table_fixture.h"
#include "game/table/cue_controller.h"
#include "game/table/lock_z_position.h"

namespace game::testing {

struct PlayedTableFixture : TableFixture {
    CueController& cue() { return *component<CueController>("WhiteBall"); }
    // The power control's release: a finger lifted, then the shot requested with `steps`.
    void strike(int steps) {
        engine->input().queueDown(1, {640, 40});
        frames(1);
        engine->input().queueUp(1, {640, 40});
        frames(1);
        cue().steps = steps;
        cue().shouldShot = true;
        frames(1);
    }
    // Runs frames until one more shot has been judged (or the frame was decided); false after `s`.
    bool untilJudged(std::size_t judgedBefore, float s = 60.0f) {
        for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) {
            if (logged("judgement").size() > judgedBefore || !logged("frame").empty()) return true;
            frames(1);
        }
        return false;
    }
    // Object balls still on the cloth.
    std::vector<engine::GameObject*> objectBallsInPlay() const {
        std::vector<engine::GameObject*> out;
        const auto& balls = GameManager::Instance().balls;
        for (std::size_t i = 1; i < balls.size(); ++i) {
            auto* lock = balls[i] ? balls[i]->getComponent<LockZPosition>() : nullptr;
            if (lock && lock->ballActive && !lock->poted && balls[i]->activeInHierarchy())
                out.push_back(balls[i].get());
        }
        return out;
    }
};

}  // namespace game::testing
