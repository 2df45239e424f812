/*
 * Searches over several updates instead of in one call: findNewPosition stops the cue ball, puts
 * this object on the re-spot point and sets findNew. The trigger callbacks keep triggerCollides
 * current, and update moves one step on while it is set. The first update that finds it clear ends
 * the search and moves the cue ball to newPos.
 */
#include "game/table/find_new_white_ball_position.h"

#include "engine/core/scene.h"
#include "game/table/ball_physics.h"
#include "game/table/table_geometry.h"

namespace game {

namespace {
engine::GameObject* cueBall(engine::Scene& s) {
    return s.find("WhiteBall");
}
}  // namespace

void FindNewWhiteBallPosition::findNewPosition() {
    if (auto* w = cueBall(scene())) {
        BallPhysics::setVelocity(*w, {});
        BallPhysics::setAngularVelocity(*w, {});
        BallPhysics::freezeDepthOnly(*w);
    }
    newPos = {TableGeometry::centreSpotX, TableGeometry::respotY, TableGeometry::respotZ};
    transform().setPosition(newPos);
    findNew = true;
}

void FindNewWhiteBallPosition::update() {
    if (!findNew) return;
    if (triggerCollides) {
        newPos.x += TableGeometry::respotStep;
        transform().setPosition(newPos);
        return;
    }
    // Cleared here so that the cue ball is placed once per search.
    findNew = false;
    if (auto* w = cueBall(scene())) BallPhysics::setPosition(*w, newPos);
}

void FindNewWhiteBallPosition::onTriggerEnter(engine::Component& other) {
    if (other.gameObject().tag().find("Ball") != std::string::npos) triggerCollides = true;
}

void FindNewWhiteBallPosition::onTriggerExit(engine::Component& other) {
    if (other.gameObject().tag().find("Ball") != std::string::npos) triggerCollides = false;
}

}  // namespace game
