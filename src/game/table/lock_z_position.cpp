/*
 * Takes a ball from play to the tray in timed stages and plays its sounds on the way. A pocket
 * trigger records the pot and clears ballActive; for an object ball, delayed calls then hide it,
 * queue it for the tray and place it there, while the cue ball is just deactivated. Pots and
 * contacts go to ShotRules through the shared GameManager, whose messageTime also spaces out the
 * arrivals of different balls. update runs beside this and settles slow balls.
 */
#include "game/table/lock_z_position.h"
#include "engine/scene_physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/ball_renderer.h"
#include "game/core/game_manager.h"
#include "game/match/match_log.h"
#include "game/match/poted_balls_gui_controller.h"
#include "game/table/ball_physics.h"
#include "game/table/cue_controller.h"
#include "game/table/shot_rules.h"

namespace game {

using engine::Vec3;

void LockZPosition::start() {
    rigid = gameObject().getComponent<engine::Rigidbody>();
    audioSources.clear();
    for (auto* a : gameObject().getComponents<engine::AudioSource>()) audioSources.emplace_back(a);
    if (auto* r = gameObject().getComponent<engine::BallRenderer>()) r->sortingLayerName = "tableLayer";
    if (auto* o = scene().find("PotedBallsGUI")) potedBallsGUI = o->getComponent<PotedBallsGUIController>();
}

// The linear test uses the squared speed, so a minVelocity of 0.005 means a speed below about
// 0.07; the spin is compared unsquared.
bool LockZPosition::atRest() const {
    const engine::GameObject& b = gameObject();
    return BallPhysics::velocity(b).sqrMagnitude() < minVelocity &&
           BallPhysics::angularVelocity(b).magnitude() < minAngularVelocity;
}

void LockZPosition::update() {
    engine::GameObject& b = gameObject();
    if (!BallPhysics::hasBody(b)) return;
    if (ballActive && atRest()) {
        BallPhysics::sleep(b);
        ballInMovement = false;
    }
    // Needs both speed and spin to be non-zero; with just one of them the flag keeps its value.
    if (!BallPhysics::isSleeping(b) && !(BallPhysics::velocity(b) == Vec3{}) &&
        !(BallPhysics::angularVelocity(b) == Vec3{}))
        ballInMovement = true;
    // Sound 3 starts when the ball enters the tray and stops here once it has come to rest;
    // audioDisabled makes this happen once.
    if (ballMoved && !audioDisabled && atRest()) {
        if (audioSources.size() > 3 && audioSources[3]) audioSources[3]->stop();
        audioDisabled = true;
    }
}

// A negative volume, the default, leaves the source's volume as it is. An index past the end is
// silently ignored, but the index must not be negative.
void LockZPosition::play(int index, float volume) {
    if (index >= static_cast<int>(audioSources.size()) || !audioSources[index]) return;
    if (volume >= 0.0f) audioSources[index]->setVolume(volume);
    audioSources[index]->play();
}

bool LockZPosition::isShooterDevice() const {
    CueController* cue = GameManager::Instance().cueController.get();
    return cue != nullptr && cue->isServer;
}

void LockZPosition::onTriggerEnter(engine::Component& other) {
    const std::string& pocketTag = other.gameObject().tag();
    // poted keeps an object ball from being counted twice if it meets a pocket trigger again.
    if (poted || pocketTag.find("Pot") == std::string::npos) return;
    GameManager& gm = GameManager::Instance();
    const std::string& tag = gameObject().tag();
    play(1);
    if (tag == "WhiteBall") {
        ShotRules::recordCueBallPot(gm);
        // The log takes what follows "Pot" in the tag: "Pot3" gives pocket=3.
        logMatch("pot", "ball=cue pocket=" + pocketTag.substr(pocketTag.find("Pot") + 3));
        DisableWhiteBall();
        return;
    }
    auto n = ShotRules::ballNumber(tag);
    if (n) {
        ShotRules::recordObjectBallPot(gm, *n, pocketTag, isShooterDevice());
        logMatch("pot",
                 "ball=" + std::to_string(*n) + " pocket=" + pocketTag.substr(pocketTag.find("Pot") + 3));
    }
    firstBallPot = true;
    poted = true;
    DisableBall(tag);
}

// Keeps the ball's X and Y speed and sends it along Z. With ballActive false, update no longer
// puts it to sleep, so the fall isn't cut short.
void LockZPosition::dropIntoPocket() {
    engine::GameObject& b = gameObject();
    ballActive = false;
    BallPhysics::clearConstraints(b);
    Vec3 v = BallPhysics::velocity(b);
    BallPhysics::setVelocity(b, {v.x, v.y, 5.0f});
}

void LockZPosition::DisableWhiteBall() {
    dropIntoPocket();
    invoke("deactiveWhite", 1.0f, [this] { deactiveWhite(); });
}

void LockZPosition::DisableBall(const std::string& ii) {
    // Ball 1 is entry 0 of the display; the eight has no entry to hide.
    if (auto n = ShotRules::ballNumber(ii); n && *n >= 1 && *n <= 15 && *n != 8)
        if (potedBallsGUI) potedBallsGUI->hidePotedBall(*n - 1);
    BallPhysics::setOutOfPlayMaterial(gameObject());
    dropIntoPocket();
    // The ball stays visible for 1 s of its fall, and asks for a place in the tray 3.5 s after the
    // pot.
    invoke("disableMeshRenderer", 1.0f, [this] { disableMeshRenderer(); });
    invoke("showMessage", 3.5f, [this] { showMessage(); });
}

// Keeps arrivals 2 s apart. With messageTime 10 and now 11, d is 1: this ball waits 1 s and
// messageTime becomes 12. Another ball at 11 then gets d = -1, waits 3 s and arrives at 14.
void LockZPosition::showMessage() {
    GameManager& gm = GameManager::Instance();
    const float now = static_cast<float>(engine::Engine::get().time().time);
    const float d = now - gm.messageTime;
    if (d <= 2.0f) {
        startRoutine(showMessageWithDelay(2.0f - d));
        // The slot is taken now so that a ball potted in the same step queues behind this one.
        gm.messageTime = now + (2.0f - d);
        return;
    }
    movePosition();
    gm.messageTime = now;
}

engine::Routine LockZPosition::showMessageWithDelay(float delayTime) {
    co_await engine::seconds(delayTime);
    movePosition();
}

void LockZPosition::movePosition() {
    engine::GameObject& b = gameObject();
    play(3);
    BallPhysics::sleep(b);
    // Undoes disableMeshRenderer, which hid the ball after its pot.
    if (auto* r = b.getComponent<engine::BallRenderer>()) r->setEnabled(true);
    BallPhysics::setPosition(b, {trayX, trayY, trayZ});
    // Delayed because the ball has just been put to sleep: if ballMoved were set at once, update
    // could take it for settled and stop sound 3 straight away.
    invoke("setBallMoved", 1.0f, [this] { setBallMoved(); });
    if (auto n = ShotRules::ballNumber(b.tag())) logMatch("tray", "ball=" + std::to_string(*n));
}

void LockZPosition::deactiveWhite() {
    gameObject().setActive(false);
}

void LockZPosition::disableMeshRenderer() {
    if (auto* r = gameObject().getComponent<engine::BallRenderer>()) r->setEnabled(false);
}

void LockZPosition::setBallMoved() {
    ballMoved = true;
}

void LockZPosition::onCollisionEnter(const engine::Collision& c) {
    if (c.other == nullptr) return;
    GameManager& gm = GameManager::Instance();
    const std::string& tag = gameObject().tag();
    const std::string& otherTag = c.other->tag();
    const bool isBall = tag.find("Ball") != std::string::npos;
    if (isBall && otherTag == "bumper") {
        const Vec3 v = BallPhysics::velocity(gameObject());
        // Velocity (3, -4, 0) sums to 7 and gives volume 0.875.
        play(2, (std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z)) * 0.125f);
        ShotRules::recordCushion(gm, tag);
    }
    if (isBall && otherTag.find("Ball") != std::string::npos) {
        // A ball already out of play makes this sound just once, at a fixed volume.
        if (!ballActive) {
            if (!ballInactivePlayedAudio) {
                play(0, 0.6f);
                ballInactivePlayedAudio = true;
            }
        } else {
            auto sum = [](Vec3 v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); };
            const float s1 = sum(BallPhysics::velocity(gameObject()));
            const float s2 = sum(BallPhysics::velocity(*c.other));
            // The slower ball sets the volume: sums of 4 and 7 give 0.4.
            play(0, std::min(s1, s2) / 10.0f);
        }
    }
    // Recorded only where cueController has isServer set, and skipped once firstBallTouched is
    // set, so later contacts in the shot don't replace the first.
    if (tag == "WhiteBall" && ShotRules::isObjectBallTag(otherTag) && isShooterDevice() &&
        !gm.firstBallTouched) {
        if (auto n = ShotRules::ballNumber(otherTag)) {
            ballNumber = *n;
            ShotRules::recordFirstContact(gm, *n);
            logMatch("contact", "ball=" + std::to_string(*n));
        }
    }
}

}  // namespace game
