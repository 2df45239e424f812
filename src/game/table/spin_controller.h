// SpinController: the spin selector, an enlarged cue ball on which the shooter drags a marker to
// choose where the cue tip meets the ball; the offset becomes CueController.trickShotAdd and is
// mirrored to the watcher. CueSpinShow opens it from the small indicator, CueSpinBackgroundController
// (the darkened background) closes it. Scene components with colliders for touches; main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
class Animator;
class BoxCollider;
}  // namespace engine

namespace game {

class CueController;

class SpinController : public engine::Component {
public:
    engine::Ref<engine::GameObject> circle1;
    engine::Ref<engine::GameObject> circle2;
    bool mouseDown = false;
    engine::Vec3 initialPosStart;
    engine::Vec3 initialPos;
    engine::Vec3 initialPosCircle2;
    bool firstTouchDone = false;
    engine::Ref<engine::Animator> anim;
    engine::Ref<CueController> cueControllerScript;
    engine::Ref<engine::GameObject> blackRect;
    engine::Ref<engine::Animator> anim2;
    engine::Vec3 localPosInit;
    bool fT = false;
    engine::Vec3 centerStart;
    engine::Ref<engine::Component> rectCollider;

    void start() override;
    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerDrag(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

    void resetPositions();
    void hideController();
    void changePositionOpponent(engine::Vec3 pos);
    // The marker's offset from its rest position on the small indicator (what the shot's spin is made of).
    engine::Vec3 markerOffset() const;

private:
    bool shooter() const;
};

class CueSpinShow : public engine::Component {
public:
    engine::Ref<engine::GameObject> bigCueSpin;
    engine::Ref<engine::GameObject> blackRect;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Animator> anim2;
    engine::Ref<CueController> cueControllerScript;

    void start() override;
    void onPointerDown(const engine::PointerEvent& e) override;
};

class CueSpinBackgroundController : public engine::Component {
public:
    engine::Ref<engine::Component> coll;

    void start() override;
    void enableCollider();
    void disableCollider();
    // A tap on the background closes the selector.
    void onPointerDown(const engine::PointerEvent& e) override;
};

}  // namespace game
