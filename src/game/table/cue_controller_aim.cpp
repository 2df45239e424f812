// CueController: aiming — the cue-rotation sequence, the guide lines and ghost ball, the cue picture
// and the prize label.
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/number_text.h"
#include "game/table/cue_controller.h"
#include "game/table/shot_power_script.h"
#include "game/table/shot_rules.h"
#include "game/table/table_geometry.h"

namespace game {

using engine::Vec3;

// The depth passed to the camera is the cue ball's own z, so the result lies in the plane of the
// table and compares directly with ball positions. Without a main camera it is the zero vector.
Vec3 CueController::fingerWorld(engine::Vec2 screen) const {
    engine::Camera* cam = engine::Camera::main(scene());
    if (cam == nullptr) return {};
    return cam->screenToWorld(screen, transform().position().z);
}

// One aiming pass: it reads the finger, waits briefly, turns the cue and redraws the guide.
// canCheckAnotherCueRotation stays false for the whole pass and must become true again on every
// way out, or a caller that waits for it would stop aiming.
engine::Routine CueController::rotateCue() {
    canCheckAnotherCueRotation = false;
    if (movingWhiteBall || ballsInMovement || !isServer) {
        canCheckAnotherCueRotation = true;
        co_return;
    }
    float ang = 0.0f;
    // Taken before the wait, so the turn is added to the angle the cue had when the finger was
    // read.
    const engine::Quat initRot = cue ? cue->transform().rotation() : engine::Quat::identity();
    const engine::Input& in = engine::Engine::get().input();
    const bool powerHeld = ShotPowerIndicator && ShotPowerIndicator->mouseDown;
    if (!powerHeld && displayTouched && !isFirstTouch && in.pointerHeld()) {
        const float h = fingerAxes_.x;
        const float v = fingerAxes_.y;
        const Vec3 finger = fingerWorld(in.pointerPosition());
        const Vec3 ball = transform().position();
        // The larger finger movement decides the turn, and a tie goes to the vertical one. Which
        // side of the ball the finger is on sets the sign: with h = 0.5 and v = 2, a finger to the
        // right gives +2 and one to the left gives -2.
        if (std::fabs(h) <= std::fabs(v)) {
            ang = finger.x < ball.x ? -v : v;
        } else {
            ang = finger.y > ball.y ? -h : h;
        }
        // World distance since the previous pass, depth ignored; it scales the turn. touchMousePos
        // then moves to the finger, so each pass measures its own step.
        const float d = (finger - touchMousePos).xy().length();
        ang *= TableGeometry::rotationFactor(d);
        touchMousePos = finger;
    } else {
        // The first pass of a touch turns nothing and clears the flag, so the cue doesn't jump
        // when the finger lands.
        isFirstTouch = false;
    }
    co_await engine::seconds(0.01f);
    // Tested again because the touch may have ended or the cue gone during the wait.
    if (displayTouched && cue && ang != 0.0f) {
        // An absolute angle about z: a cue at 30 degrees with ang = 2 is set to 32.
        const engine::Quat rot = engine::Quat::angleAxis(initRot.zAngleDegrees() + ang, {0, 0, 1});
        cue->transform().setRotation(rot);
        if (isServer) raise(MatchEvent::CueRotation, rot);
    }
    canCheckAnotherCueRotation = true;
    drawTargetLines();
}

// Applies a rotation worked out earlier after 0.1 s, provided the touch still holds. The event is
// skipped when rot equals initRot, as the watcher would see no change.
engine::Routine CueController::rotateCueInvoke(engine::Quat rot, engine::Quat initRot) {
    co_await engine::seconds(0.1f);
    if (displayTouched && cue) {
        cue->transform().setRotation(rot);
        if (isServer && !(rot == initRot)) raise(MatchEvent::CueRotation, rot);
    }
}

// Casts the cue ball along the aim and sorts what it meets into three cases: no ball, a ball of
// the wrong group, or a ball that may be struck. ballCollideFirst records whether the last case
// holds.
void CueController::drawTargetLines() {
    if (ballsInMovement || !posDetector || !lineRenderer) return;
    GameManager& gm = GameManager::Instance();
    const Vec3 ball = transform().position();
    // The aim runs from posDetector through the cue ball, so the detector's place behind the ball
    // sets the direction.
    const Vec3 u = (ball - posDetector->transform().position()).normalized();
    const Vec3 linePos{ball.x, ball.y, TableGeometry::guideDepth};
    lineRenderer->setPositionCount(2);
    lineRenderer->setPosition(0, linePos);
    ray = {ball, u};
    // A sphere is cast rather than a thin ray, so a ball that would be clipped at its edge counts
    // as a hit.
    auto hit = BallPhysics::sphereCast(scene(), ball, radius, u, 10.0f, layerMask);
    if (!hit || hit->object == nullptr) {
        // Nothing ahead: the ghost ball of an earlier aim must not steer this shot.
        ballCollideFirst = false;
        return;
    }
    hitInfo = *hit;
    // The sphere's centre at contact: from (0, 0) along (1, 0) with distance 3, the ghost ball
    // stands at (3, 0).
    const Vec3 ghost = ball + u * hit->distance;
    endPosition = {ghost.x, ghost.y, TableGeometry::guideDepth};
    if (circle) circle->transform().setPosition(endPosition);
    lineRenderer->setPosition(1, endPosition);

    auto hideSecondary = [this] {
        if (lineRenderer2) lineRenderer2->setEnabled(false);
        if (lineRenderer3) lineRenderer3->setEnabled(false);
    };
    const std::string& tag = hit->object->tag();
    if (tag.find("Ball") == std::string::npos) {
        if (wrongBall) wrongBall->setActive(false);
        if (circle) circle->setActive(true);
        ballCollideFirst = false;
        hideSecondary();
        return;
    }
    if (gm.playersHaveTypes) {
        if (auto n = ShotRules::ballNumber(tag)) {
            // The shooter's group: the local one on the shooter's device, the other one on the watcher's.
            const bool shooterSolids = isServer ? gm.ownSolids : !gm.ownSolids;
            // With solids to shoot, ball 11 is wrong and ball 3 is fine. Ball 8 passes both tests,
            // so it is not marked wrong for either group.
            const bool wrong = (*n < 8 && !shooterSolids) || (*n > 8 && shooterSolids);
            if (wrong) {
                if (wrongBall) {
                    wrongBall->setActive(true);
                    wrongBall->transform().setPosition(endPosition);
                }
                if (circle) circle->setActive(false);
                ballCollideFirst = false;
                hideSecondary();
                return;
            }
        }
    }
    drawLine(linePos);
}

// Relies on hitInfo and endPosition, which drawTargetLines has just set.
void CueController::drawLine(Vec3 linePos) {
    GameManager& gm = GameManager::Instance();
    if (wrongBall) wrongBall->setActive(false);
    if (circle) circle->setActive(true);
    const Vec3 struckPos = hitInfo.object ? hitInfo.object->transform().position() : endPosition;
    const Vec3 p{struckPos.x, struckPos.y, TableGeometry::guideDepth};
    const TableGeometry::Lines l = TableGeometry::guideLines(linePos, endPosition, p, gm.cueAim);
    if (lineRenderer3) {
        lineRenderer3->setPositionCount(2);
        lineRenderer3->setPosition(0, p);
        lineRenderer3->setPosition(1, l.pathEnd);
    }
    if (lineRenderer2) {
        lineRenderer2->setPositionCount(2);
        lineRenderer2->setPosition(0, endPosition);
        lineRenderer2->setPosition(1, l.deflectionEnd);
    }
    // Set whether or not the lines are shown, since the flag describes the aim and showTargetLines
    // affects the picture alone.
    ballCollideFirst = true;
    if (gm.showTargetLines) {
        if (lineRenderer2) lineRenderer2->setEnabled(true);
        if (lineRenderer3) lineRenderer3->setEnabled(true);
    }
}

float CueController::AngleBetweenThreePoints(Vec3 pointA, Vec3 pointB, Vec3 pointC) const {
    return TableGeometry::angleBetweenThreePoints(pointA, pointB, pointC);
}

// An index outside cueTextures leaves the present picture in place.
void CueController::changeCueImage(int index) {
    if (!cue || index < 0 || index >= static_cast<int>(cueTextures.size())) return;
    if (auto* r = cue->getComponent<engine::SpriteRenderer>()) r->sprite = cueTextures[index];
}

void CueController::setPrizeText() {
    if (!prizeText) return;
    auto* t = prizeText->getComponent<engine::Text>();
    if (t == nullptr) return;
    const GameManager& gm = GameManager::Instance();
    // Widened before doubling: 1,500,000,000 doubled is 3,000,000,000, which doesn't fit a 32-bit
    // int.
    t->text = gm.offlineMode ? "Practice" : formatPrize(static_cast<long long>(gm.payoutCoins) * 2);
}

}  // namespace game
