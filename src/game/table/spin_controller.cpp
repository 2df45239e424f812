/*
 * Lets the shooter set the spin in three stages. CueSpinShow opens the selector and marks it as
 * shown on CueController, SpinController turns marker drags into trickShotAdd, and a tap on the
 * background reaches hideController(), which closes it. Two markers move together: circle1 under
 * the finger on the enlarged ball, and circle2, whose offset from its starting place is the spin.
 * Closing keeps the chosen spin; resetPositions() clears it.
 */
#include "game/table/spin_controller.h"

#include "engine/animation/animator.h"
#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/match/match_log.h"
#include "game/table/cue_controller.h"
#include "game/table/table_geometry.h"

namespace game {

using engine::Vec3;

namespace {
// Null when the ball is not in the scene or has no CueController, so callers test the result.
CueController* findCue(engine::Scene& s) {
    auto* w = s.find("WhiteBall");
    return w ? w->getComponent<CueController>() : nullptr;
}
}  // namespace

// The local positions stored here are the "no spin" places. markerOffset() measures from one of
// them and resetPositions() returns to both.
void SpinController::start() {
    if (auto* o = scene().find("cueSpinBallBig")) anim = o->getComponent<engine::Animator>();
    cueControllerScript = findCue(scene());
    if (blackRect) anim2 = blackRect->getComponent<engine::Animator>();
    if (circle2) initialPosStart = circle2->transform().localPosition();
    if (circle1) localPosInit = circle1->transform().localPosition();
}

bool SpinController::shooter() const {
    return cueControllerScript && cueControllerScript->isServer;
}

void SpinController::onPointerDown(const engine::PointerEvent&) {
    if (!shooter() || !circle1 || !circle2) return;
    // Start points for the drag, taken once per opening because hideController() clears the flag.
    // Later drags in the same opening still measure from this pair, so both markers stay in step.
    if (!firstTouchDone) {
        initialPos = circle1->transform().position();
        initialPosCircle2 = circle2->transform().localPosition();
        firstTouchDone = true;
    }
    // Unlike the pair above, the centre of the limit circle is not taken again on reopening. By
    // then the marker may stand off centre, and the circle would shift with it.
    if (!fT) {
        centerStart = circle1->transform().position();
        fT = true;
    }
    mouseDown = true;
}

void SpinController::onPointerDrag(const engine::PointerEvent& e) {
    if (!shooter() || !mouseDown || !circle1 || !circle2) return;
    engine::Camera* cam = engine::Camera::main(scene());
    if (cam == nullptr) return;
    Vec3 p = cam->screenToWorld(e.screen, circle1->transform().position().z);
    p = TableGeometry::clampToSpinCircle(p, centerStart);
    circle1->transform().setPosition(p);
    // The small marker gets the same displacement as the large one: if circle1 has moved 0.5 along
    // X since the first touch, circle2 stands 0.5 further along X in its own local space.
    circle2->transform().setLocalPosition(initialPosCircle2 + (p - initialPos));
    cueControllerScript->raise(MatchEvent::SpinMarker, circle2->transform().localPosition());
    // The offset counts from the place stored in start(), so spin set in an earlier opening is
    // included.
    cueControllerScript->trickShotAdd = TableGeometry::trickShotAdd(markerOffset());
}

void SpinController::onPointerUp(const engine::PointerEvent&) {
    // A release with no drag in progress, such as one after hideController() cleared mouseDown,
    // logs nothing.
    if (mouseDown) logMatch("spin", "offset=" + MatchLog::vec2(markerOffset()));
    mouseDown = false;
}

Vec3 SpinController::markerOffset() const {
    return circle2 ? circle2->transform().localPosition() - initialPosStart : Vec3{};
}

void SpinController::hideController() {
    CueController* cue = cueControllerScript.get();
    // The spinShowed test makes a repeated call harmless: the fade-out plays once per opening.
    if (cue == nullptr || !cue->spinShowed) return;
    mouseDown = false;
    firstTouchDone = false;
    cue->spinShowed = false;
    if (auto* o = scene().find("cueSpinBallBig"))
        if (auto* a = o->getComponent<engine::Animator>()) a->play("CueSpinFadeOut");
    if (anim2) anim2->play("ChangeAlphaBackwards");
    if (rectCollider) rectCollider->setEnabled(false);
}

void SpinController::resetPositions() {
    if (circle1) circle1->transform().setLocalPosition(localPosInit);
    if (circle2) circle2->transform().setLocalPosition(initialPosStart);
    if (!cueControllerScript) cueControllerScript = findCue(scene());
    if (cueControllerScript) cueControllerScript->trickShotAdd = Vec3{};
}

// Places the small marker from a position that is already local, the form onPointerDrag() raises.
// The enlarged marker and trickShotAdd are left alone.
void SpinController::changePositionOpponent(Vec3 pos) {
    if (circle2) circle2->transform().setLocalPosition(pos);
}

void CueSpinShow::start() {
    if (bigCueSpin) anim = bigCueSpin->getComponent<engine::Animator>();
    if (blackRect) anim2 = blackRect->getComponent<engine::Animator>();
    cueControllerScript = findCue(scene());
}

void CueSpinShow::onPointerDown(const engine::PointerEvent&) {
    CueController* cue = cueControllerScript.get();
    // Opening is refused to the watcher, and to the shooter once shotMyTurnDone is set.
    if (cue == nullptr || !cue->isServer || cue->shotMyTurnDone) return;
    cue->spinShowed = true;
    if (bigCueSpin) bigCueSpin->setActive(true);
    if (anim) anim->play("CueSpinFade");
    if (blackRect) {
        blackRect->setActive(true);
        if (auto* bg = blackRect->getComponent<CueSpinBackgroundController>()) bg->enableCollider();
        if (anim2) anim2->play("ChangeAlpha");
    }
}

void CueSpinBackgroundController::start() {}

void CueSpinBackgroundController::enableCollider() {
    if (coll) coll->setEnabled(true);
}

void CueSpinBackgroundController::disableCollider() {
    if (coll) coll->setEnabled(false);
}

void CueSpinBackgroundController::onPointerDown(const engine::PointerEvent&) {
    auto* big = scene().find("cueSpinBallBig");
    // Closing goes through SpinController so that the drag flags and spinShowed are reset together
    // with the fade.
    if (auto* spin = big ? big->getComponent<SpinController>() : nullptr) spin->hideController();
}

}  // namespace game
