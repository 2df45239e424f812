/*
 * Turns a vertical drag on the knob into a shot request. The press stores the reference positions,
 * update() measures the drag from them while the finger is held, and the release reads the knob's
 * height as whole strength steps, hands them to CueController and puts everything back. The rest
 * height comes from start(), so that has to run before a drag means anything. Moving the knob and
 * requesting a shot both need cueScript->isServer.
 */
#include "game/table/shot_power_script.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/table/cue_controller.h"
#include "game/table/table_geometry.h"

namespace game {

using engine::Vec3;

// The order matters: initialPos is read before setIndicatorColor(), which measures travel from it,
// and initColor is read after, so the colour restored later is the rest grey and not the sprite's
// own.
void ShotPowerScript::start() {
    gameManager = &GameManager::Instance();
    if (auto* w = scene().find("WhiteBall")) cueScript = w->getComponent<CueController>();
    if (cue) initialPos = cue->transform().position();
    setIndicatorColor();
    if (shotColorIndicator)
        if (auto* r = shotColorIndicator->getComponent<engine::SpriteRenderer>()) initColor = r->color;
    if (mainObject) anim = mainObject->getComponent<engine::Animator>();
    if (anim) anim->play(gameManager->roomOwner ? "MakeVisible" : "ShotPowerAnimation");
}

float ShotPowerScript::fingerWorldY(engine::Vec2 screen) const {
    engine::Camera* cam = engine::Camera::main(scene());
    return cam ? cam->screenToWorld(screen, 0.0f).y : 0.0f;
}

void ShotPowerScript::setColor(engine::Color c) {
    if (!shotColorIndicator) return;
    if (auto* r = shotColorIndicator->getComponent<engine::SpriteRenderer>()) r->color = c;
}

// Brightness grows with the knob's distance from rest: (travel * 45 + 80) / 255. At rest that is
// 80/255, about 0.31; two units down it is 170/255, about 0.67. Alpha is kept.
void ShotPowerScript::setIndicatorColor() {
    if (!shotColorIndicator || !cue) return;
    auto* r = shotColorIndicator->getComponent<engine::SpriteRenderer>();
    if (r == nullptr) return;
    const float g = (std::fabs(cue->transform().position().y - initialPos.y) * 45.0f + 80.0f) / 255.0f;
    r->color = {g, g, g, r->color.a};
}

void ShotPowerScript::onPointerDown(const engine::PointerEvent& e) {
    mouseDown = true;
    initYPos = fingerWorldY(e.screen);
    deactivateDone = false;
    if (cueMain) initMainCuePos = cueMain->transform().position();
    if (cueMainMoveTo) initMainCouPositionDetector = cueMainMoveTo->transform().position();
    if (gameManager && gameManager->ballHand) gameManager->ballHand->setActive(false);
}

void ShotPowerScript::update() {
    if (!mouseDown || deactivateDone || !cueScript || !cueScript->isServer || !cue || !posEnd) return;
    const engine::Input& in = engine::Engine::get().input();
    if (!in.pointerHeld()) return;
    Vec3 knob = cue->transform().position();
    // The knob follows the finger's movement since the press, not its position, so it does not
    // jump to the touch point. With rest 2, end -1 and a press at 1, a finger at 0 puts the knob
    // at 1. std::clamp needs posEnd to lie no higher than the rest position.
    knob.y = std::clamp(initialPos.y + (fingerWorldY(in.pointerPosition()) - initYPos),
                        posEnd->transform().position().y, initialPos.y);
    cue->transform().setPosition(knob);
    if (cueMain) {
        // The table's cue moves half as far as the knob. It starts from the position saved at the
        // press, so repeated frames do not add up, and moveTowards stops it at the detector
        // position.
        Vec3 p =
            engine::moveTowards(initMainCuePos, initMainCouPositionDetector, (initialPos.y - knob.y) * 0.5f);
        cueMain->transform().setPosition(p);
        cueScript->raise(MatchEvent::CuePosition, p);
    }
    setIndicatorColor();
}

void ShotPowerScript::onPointerUp(const engine::PointerEvent&) {
    GameManager& gm = GameManager::Instance();
    invoke("deactivate", 0.5f, [this] { deactivate(); });
    // mouseDown stays true for another half second, until deactivate() runs, so this flag is what
    // stops update() from moving the knob again after the release.
    deactivateDone = true;
    if (!gm.stopTimer && cueScript && cueScript->isServer && cue && posEnd) {
        // Must be read before the knob is put back below, or the travel would be zero.
        const int steps = TableGeometry::strength(cue->transform().position().y, initialPos.y,
                                                  posEnd->transform().position().y);
        cueScript->steps = steps;
        // A pull of less than one step requests no shot; the knob and cue just return to their
        // places.
        if (steps >= 1) {
            if (anim) anim->play("ShotPowerAnimation");
            cueScript->shouldShot = true;
            cueScript->startShoot = true;
            if (cueMain) cueMain->setActive(false);
        }
        cue->transform().setPosition(initialPos);
        if (cueMain) cueMain->transform().setPosition(initMainCuePos);
        setColor(initColor);
        return;
    }
    resetCue();
}

// Without a press initMainCuePos holds no saved position, hence the mouseDown test.
void ShotPowerScript::resetCue() {
    if (!mouseDown) return;
    if (cue) cue->transform().setPosition(initialPos);
    if (cueMain) cueMain->transform().setPosition(initMainCuePos);
    setColor(initColor);
}

}  // namespace game
