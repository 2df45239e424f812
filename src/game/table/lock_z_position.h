// LockZPosition: on every ball. Reacts to the ball's physics events — a pocket's trigger (pot
// bookkeeping, taking the ball out of play, dropping it into the tray at least 2 s after the previous
// one), cushions and other balls (sounds, cushion counts, the cue ball's first contact) — and puts a
// resting ball to sleep. A scene component; main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/standard_table.h"

namespace engine {
class AudioSource;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class PotedBallsGUIController;

class LockZPosition : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> rigid;
    bool poted = false;
    float minVelocity = 0.005f;
    float minAngularVelocity = 0.25f;
    bool ballActive = true;
    // The out-of-play material is the table's (BallPhysics::setOutOfPlayMaterial).
    bool material = true;
    engine::Ref<PotedBallsGUIController> potedBallsGUI;
    engine::Ref<engine::GameObject> youWonMessage;
    bool ballMoved = false;
    bool audioDisabled = false;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    bool ballInactivePlayedAudio = false;
    bool ballInMovement = false;
    bool firstBallPot = false;
    int ballNumber = 0;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Component& other) override;
    void onCollisionEnter(const engine::Collision& c) override;

    void DisableBall(const std::string& ii);
    void DisableWhiteBall();
    void showMessage();
    void movePosition();
    engine::Routine showMessageWithDelay(float delayTime);
    void deactiveWhite();
    void disableMeshRenderer();
    void setBallMoved();
    void EnableBall() {}

    // The ball rests by the thresholds above.
    bool atRest() const;
    // Where potted balls enter the tray.
    static constexpr float trayX = static_cast<float>(brimvale::physics::table::kTrayDropPoint.x);
    static constexpr float trayY = static_cast<float>(brimvale::physics::table::kTrayDropPoint.y);
    static constexpr float trayZ = static_cast<float>(brimvale::physics::table::kTrayDropPoint.z);

private:
    void play(int index, float volume = -1.0f);
    void dropIntoPocket();
    bool isShooterDevice() const;
};

}  // namespace game
