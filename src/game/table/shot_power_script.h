// ShotPowerScript: the power control, a cue-shaped slider. Pulling it draws the table's cue back (the
// watcher sees it move) and greys its indicator; releasing it requests the shot with a strength of
// 1..50, which CueController plays on the next physics step. A scene component with a collider for
// touches; main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
class Animator;
}  // namespace engine

namespace game {

class CueController;
class GameManager;

class ShotPowerScript : public engine::Component {
public:
    engine::Ref<CueController> cueScript;
    engine::Ref<engine::GameObject> shotColorIndicator;
    engine::Color initColor;
    engine::Ref<engine::GameObject> posEnd;
    bool mouseDown = false;
    engine::Ref<engine::GameObject> moveTo;
    engine::Ref<engine::GameObject> cue;
    engine::Ref<engine::GameObject> cueMain;
    engine::Ref<engine::GameObject> cueMainMoveTo;
    engine::Vec3 initialPos;
    float initYPos = 0.0f;
    engine::Ref<engine::GameObject> mainObject;
    engine::Ref<engine::Animator> anim;
    bool deactivateDone = false;
    engine::Vec3 initMainCuePos;
    engine::Vec3 initMainCouPositionDetector;
    GameManager* gameManager = nullptr;

    void start() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

    void setIndicatorColor();
    void resetCue();
    void deactivate() { mouseDown = false; }

private:
    float fingerWorldY(engine::Vec2 screen) const;
    void setColor(engine::Color c);
};

}  // namespace game
