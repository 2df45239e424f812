// SpawnBallsScript: owns the set of balls on the table. At table start it copies the fifteen object
// balls from the template, racks them (room owner, always offline) or places them where the room owner
// sent them, and registers them in GameManager. During a shot it streams ball-state snapshots from the
// shooter, detects on the watcher that the replay has come to rest, and on the shooter closes the shot
// (final snapshot, then the hand-over; offline setTurnOffline at once). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
class Animator;
class Sprite;
class BallRenderer;
class Rigidbody;
}  // namespace engine

namespace game {

class CueController;
class SpinController;
class LockZPosition;

class SpawnBallsScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> ballTemplate;
    engine::Ref<engine::GameObject> cueBallObject;
    std::vector<engine::Ref<engine::GameObject>> balls;
    bool ballsInMotion = false;
    engine::Ref<engine::Animator> animator;
    std::vector<std::shared_ptr<const engine::Sprite>> texturesArray;
    std::vector<engine::Ref<engine::BallRenderer>> renderers;
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;
    std::vector<engine::Ref<LockZPosition>> enabledScripts;
    engine::Ref<engine::Component> renderer;
    int updateCount = 0;
    engine::Ref<CueController> cueControllerScript;
    engine::Ref<SpinController> spinControl;
    int updatesCount = 0;
    int a = 1;
    std::vector<std::vector<engine::Vec3>> dd;

    // The rack's random draws; the scene seeds it (a scenario gives the seed).
    std::mt19937 random{std::random_device{}()};

    void start() override;
    void update() override;
    void fixedUpdate() override;

    void sendData();
    void showLines();
    // Position, velocity and angular velocity of every ball, in rack order.
    std::vector<engine::Vec3> snapshot() const;
    static std::vector<engine::Vec3> snapshotOf(const std::vector<engine::Ref<engine::GameObject>>& balls);
    // Per ball of `balls`: still on the table (not potted).
    static std::vector<bool> inPlayOf(const std::vector<engine::Ref<engine::GameObject>>& balls);
    // Sets every ball of `balls` to the position, velocity and angular velocity `snap` gives it (the
    // layout of snapshot()). The watcher's replay applies each received snapshot through it, and the
    // shooter its own final snapshot, so both devices begin the next shot from the same float values.
    static void applySnapshot(const std::vector<engine::Ref<engine::GameObject>>& balls,
                              const std::vector<engine::Vec3>& snap);
    // The final snapshot of a shot, as both devices take it: its values, and every ball still in play
    // at rest and asleep, so that no velocity left below the rest test moves a ball on one device
    // for longer than on the other before the next strike.
    static void applyFinalSnapshot(const std::vector<engine::Ref<engine::GameObject>>& balls,
                                   const std::vector<engine::Vec3>& snap);
    bool anyBallMoving() const;
};

}  // namespace game
