/*
 * Carries a pool shot from the finger to the next turn. update() reads touches into cue movement,
 * fixedUpdate() applies a waiting strike, this device's or the opponent's, and checkShot() judges
 * the table afterwards and, online, hands the turn on; passTurnOffline() does the handing on when
 * two players share the device. isServer marks this device as the shooter and gates both strike
 * paths. The facts of a shot live as flags in GameManager, so the judgement has to run before
 * clearShotFlags() wipes them. Online both devices feed strikeCueBall() the same impulse and
 * point, which keeps their tables alike.
 */
#include "game/table/cue_controller.h"
#include "engine/scene_physics/rigidbody.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/standard_table.h"
#include "engine/render/line_renderer.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/match/game_controller_script.h"
#include "game/match/match_log.h"
#include "game/match/poted_balls_gui_controller.h"
#include "game/match/spawn_balls_script.h"
#include "game/match/you_win_message_change_sprite.h"
#include "game/table/lock_z_position.h"
#include "game/table/shot_power_script.h"
#include "game/table/shot_rules.h"
#include "game/table/spin_controller.h"
#include "game/table/table_geometry.h"

namespace game {

using engine::Vec3;

namespace {
// The cue ball's layers: with the other balls, and struck at an aimed ball, passing the object balls
// until it reaches the ghost-ball point (checkFirstCollision).
constexpr int kBallLayer = brimvale::physics::table::kBallLayer;
constexpr int kPassThroughLayer = brimvale::physics::table::kCueShotLayer;

// The most the cloth can slow a ball in the table plane: full sliding friction.
float maxClothDeceleration() {
    // Worked out on the first call and kept. Friction coefficient times gravity is already a
    // deceleration, since the ball's mass cancels out.
    static const float a = static_cast<float>(
        brimvale::physics::table::worldSettings().cloth.slidingFriction * brimvale::physics::table::kGravity);
    return a;
}

// Like setActive below, accepts an empty reference and then does nothing, so callers need not test
// for objects a scene lacks.
void playAnimation(const engine::Ref<engine::GameObject>& o, const std::string& clip) {
    if (!o) return;
    if (auto* a = o->getComponent<engine::Animator>()) a->play(clip);
}
void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

// The handler captures `this`, so the subscription must not outlive the component; onDestroy gives
// it up. Without a room there is nothing to subscribe to and eventHandler_ stays empty.
void CueController::awake() {
    MatchRoom* room = GameManager::Instance().matchRoom;
    if (room == nullptr) return;
    eventHandler_ = room->addHandler(
        [this](MatchEvent code, const MatchPayload& payload, int sender) { OnEvent(code, payload, sender); });
}

void CueController::onDestroy() {
    removeOnEventCall();
}

void CueController::removeOnEventCall() {
    eventHandler_.reset();
}

void CueController::raise(MatchEvent code, const MatchPayload& payload) const {
    raiseMatchEvent(code, payload);
}

Vec3 CueController::cuePosition() const {
    return cue ? cue->transform().position() : Vec3{};
}

SpinController* CueController::spinController() const {
    return cueSpinObject ? cueSpinObject->getComponent<SpinController>() : nullptr;
}

// The index is a place in the list start() gathers from audioController, so the order of that
// object's AudioSource components matters: 0 sounds when a turn begins, 1 when the table starts, 2
// with a foul message online, 3 when the frame ends. An index outside the list or an empty slot is
// silent.
void CueController::playShared(int index) const {
    auto& sounds = GameManager::Instance().audioSources;
    if (index >= 0 && index < static_cast<int>(sounds.size()) && sounds[index]) sounds[index]->play();
}

bool CueController::frameOver() const {
    const GameManager& gm = GameManager::Instance();
    return gm.iWon || gm.iLost;
}

void CueController::start() {
    GameManager& gm = GameManager::Instance();
    changeCueImage(gm.roomOwner ? gm.cueIndex : gm.opponentCueIndex);
    if (gm.offlineMode) setActive(chatButton, false);

    // GameManager is shared beyond this table, so its list is emptied first; otherwise the sources
    // of an earlier table would stay in front and shift every index playShared uses.
    gm.audioSources.clear();
    if (audioController)
        for (auto* a : audioController->getComponents<engine::AudioSource>()) gm.audioSources.emplace_back(a);
    audioSources.clear();
    for (auto* a : gameObject().getComponents<engine::AudioSource>()) audioSources.emplace_back(a);
    gm.iWon = false;
    gm.iLost = false;
    setPrizeText();

    engine::Scene& s = scene();
    if (auto* o = s.find("PotedBallsGUI")) potedBallsGUI = o->getComponent<PotedBallsGUIController>();
    gm.ballHand = ballHand;
    // From here on others find the table through GameManager; ComputerPlayer::update, for one,
    // takes an empty cueController as no table to play at.
    gm.cueController = this;
    if (gameControllerObject)
        gameControllerScript = gameControllerObject->getComponent<GameControllerScript>();
    gm.gameControllerScript = gameControllerScript;
    circle = s.find("Circle");
    targetLine = s.find("TargetLine");
    auto line = [&s](const char* name) -> engine::Ref<engine::LineRenderer> {
        auto* o = s.find(name);
        return o ? o->getComponent<engine::LineRenderer>() : nullptr;
    };
    lineRenderer = line("Line");
    lineRenderer2 = line("Line2");
    lineRenderer3 = line("Line3");
    if (ShotPowerInd) ShotPowerIndicator = ShotPowerInd->getComponent<ShotPowerScript>();

    // The table number sets the difficulty: table 1 asks for no called pocket, 2 and 3 ask only
    // for the black, and from 4 on a pocket is called every turn. Guide lines are shown up to
    // table 6. callPocketBlack is also true from 4 on, but the turn code tests callPocketAll
    // first.
    gm.showTargetLines = gm.tableNumber < 7;
    gm.callPocketBlack = gm.tableNumber > 1;
    gm.callPocketAll = gm.tableNumber > 3;
    if (!gm.showTargetLines) {
        if (lineRenderer2) lineRenderer2->gameObject().setActive(false);
        if (lineRenderer3) lineRenderer3->gameObject().setActive(false);
    }

    myRigidbody = gameObject().getComponent<engine::Rigidbody>();
    radius = BallPhysics::radius(gameObject());
    // The cue stick moves to the ball in x and y only; keeping its own z leaves it at its depth in
    // front of or behind the other objects.
    if (cue) {
        Vec3 p = transform().position();
        cue->transform().setPosition({p.x, p.y, cue->transform().position().z});
    }

    isServer = false;
    instantReplayOn = StaticStrings::instantReplay;
    // The room owner breaks, with the cue ball in hand. On the other device isServer stays false,
    // so it starts as the watcher.
    if (gm.roomOwner) {
        showBallHand();
        gm.hasCueInHand = true;
        isServer = true;
        opponentBallsStoped = true;
        playShared(0);
    }
    playShared(1);
    canCount = false;
    logMatch("table", "start number=" + std::to_string(gm.tableNumber) +
                          " mode=" + (gm.offlineMode ? "offline" : "online") +
                          " breaker=" + (gm.roomOwner ? "me" : "opponent"));
}

void CueController::showBallHand() {
    if (!ballHand) return;
    ballHand->setActive(true);
    Vec3 p = transform().position();
    ballHand->transform().setPosition({p.x, p.y, ballHand->transform().position().z});
}

void CueController::update() {
    // The finger first: the rotation step below reads this frame's movement.
    const engine::Input& in = engine::Engine::get().input();
    // Cleared every frame, so a finger that rests or is lifted gives no movement instead of
    // repeating the last one.
    fingerAxes_ = {};
    bool began = false, ended = false;
    for (const auto& t : in.touches()) {
        if (t.phase == engine::TouchPhase::Began) began = true;
        if (t.phase == engine::TouchPhase::Ended) ended = true;
    }
    // A new press forgets the last finger position; otherwise the jump from where the finger was
    // lifted to where it lands would count as movement. Zeroing `steps` also drops the strength of
    // an earlier pull, and shotMyTurn does not fire at strength 0.
    if (began) {
        displayTouched = true;
        isFirstTouch = true;
        steps = 0;
        touchMousePos = Vec3{};
        fingerKnown_ = false;
    }
    if (in.pointerHeld() && !ended) {
        // The input axes: the finger's movement since the last frame, a tenth of a pixel per unit.
        engine::Vec2 p = in.pointerPosition();
        // Needs two frames of the same press: the first only records the position. A move of 30
        // pixels gives 3.0.
        if (fingerKnown_) fingerAxes_ = (p - lastFinger_) * 0.1f;
        lastFinger_ = p;
        fingerKnown_ = true;
    }
    if (ended) {
        canRun = true;
        displayTouched = false;
        fingerKnown_ = false;
    }

    if (!spinShowed && canCheckAnotherCueRotation) startRoutine(rotateCue());
    if (!isServer) drawTargetLines();
}

// The collision check comes before the strikes, so a strike applied in this step gets its first
// check in the next one, once physics has moved the ball away from initShotPos.
void CueController::fixedUpdate() {
    checkFirstCollision();
    shotOpponentTurn();
    shotMyTurn();
}

void CueController::shotMyTurn() {
    GameManager& gm = GameManager::Instance();
    // All the conditions must hold in the same step: opponent present, clock running, a shot
    // released, strength above 0 and this device the shooter. The end of the method sets stopTimer
    // and clears shouldShot, so one release gives one strike.
    if (!(gm.opponentActive && !gm.stopTimer && shouldShot && steps > 0 && isServer)) return;
    shotMyTurnDone = true;
    opponentBallsStoped = false;
    startShoot = false;
    engine::GameObject& ball = gameObject();
    const Vec3 pos = BallPhysics::position(ball);
    const Vec3 dir = aimDirection();
    // The impulse acts at the ball's centre moved by trickShotAdd. A point off the line of the
    // impulse turns the ball as well as pushing it, and that is how spin gets into the shot.
    const Vec3 point = pos + trickShotAdd;
    const Vec3 impulse =
        TableGeometry::shotImpulse(pos - posDetector->transform().position(), steps, gm.cuePower);

    // The volume follows the size of the impulse: components of 0.5, 0.4 and 0 add up to 0.9, and
    // 0.9 / 1.8 plays at half volume.
    if (!audioSources.empty() && audioSources.back()) {
        audioSources.back()->setVolume((std::fabs(impulse.x) + std::fabs(impulse.y) + std::fabs(impulse.z)) /
                                       1.8f);
        audioSources.back()->play();
    }
    if (gameControllerScript) gameControllerScript->stopSound();

    // Read for the log line alone; the physics gets its spin through `point`.
    Vec3 spin{};
    if (auto* sc = spinController()) spin = sc->markerOffset();
    logMatch("shot", "strength=" + std::to_string(steps) + " direction=" + MatchLog::vec2(dir, 4) +
                         " spin=" + MatchLog::vec2(spin));
    // The values struck with here are the very ones sent below. Rounding or recomputing either for
    // the event would let the two simulations drift apart.
    strikeCueBall(impulse, point);
    gm.hasCueInHand = false;
    raise(MatchEvent::Strike, std::vector<Vec3>{impulse, point});
    setActive(targetLine, false);
    gm.stopTimer = true;
    dataSent = true;
    shouldShot = false;
}

// Points from posDetector through the centre of the ball, so turning the cue stick turns the aim.
// z is dropped to keep the shot in the table plane.
Vec3 CueController::aimDirection() const {
    const Vec3 pos = BallPhysics::position(gameObject());
    Vec3 dir = (pos - (posDetector ? posDetector->transform().position() : pos)).normalized();
    dir.z = 0.0f;
    return dir;
}

// Casts a sphere of the ball's own radius, so the distance to the hit is how far the cue ball's
// centre travels before touching. The cast reaches 10 units, and anything hit first whose tag
// lacks "Ball", such as a cushion, gives no ghost point.
std::optional<Vec3> CueController::aimedGhost(Vec3 direction) const {
    const Vec3 ball = BallPhysics::position(gameObject());
    auto hit = BallPhysics::sphereCast(scene(), ball, radius, direction, 10.0f, layerMask);
    if (!hit || hit->object == nullptr || hit->object->tag().find("Ball") == std::string::npos)
        return std::nullopt;
    const GameManager& gm = GameManager::Instance();
    if (gm.playersHaveTypes) {
        if (auto n = ShotRules::ballNumber(hit->object->tag())) {
            // ownSolids is this device's group, so a watcher inverts it to get the shooter's. With
            // a shooter on solids, ball 3 is accepted and ball 11 refused; ball 8 fails neither
            // test and is accepted for both groups. Before groups are assigned no ball is refused.
            const bool shooterSolids = isServer ? gm.ownSolids : !gm.ownSolids;
            if ((*n < 8 && !shooterSolids) || (*n > 8 && shooterSolids)) return std::nullopt;
        }
    }
    // From a ball at (1, 2, 0) along (1, 0, 0) with a hit at distance 3, the ghost point is (4, 2,
    // 0).
    return ball + direction * hit->distance;
}

void CueController::strikeCueBall(Vec3 impulse, Vec3 point) {
    // Set before the impulse, so the spin it gives is held to the same limit on both devices.
    for (auto& b : GameManager::Instance().balls)
        if (b) BallPhysics::setMaxAngularVelocity(*b, TableGeometry::maxAngularVelocity);
    engine::GameObject& ball = gameObject();
    // Leftover velocity would add to the impulse, so it is cleared first. initShotPos must be
    // taken before the ball moves: checkFirstCollision measures the way travelled and casts from
    // it.
    BallPhysics::setVelocity(ball, Vec3{});
    initShotPos = BallPhysics::position(ball);
    if (!GameManager::Instance().offlineMode) {
        // Online the aim is taken from the strike's impulse, which both devices hold bit for bit, not
        // from the cue stick each device draws, so that the watcher's replay passes the same balls.
        shotDirection = impulse.normalized();
        shotDirection.z = 0.0f;
        // With no ghost point ballCollideFirst is false and the strike starts on the normal layer,
        // meeting whatever lies in the way; circleShotPos then only repeats the start position.
        const std::optional<Vec3> ghost = aimedGhost(shotDirection);
        ballCollideFirst = ghost.has_value();
        circleShotPos = ghost.value_or(initShotPos);
    } else {
        // Offline there is one table and nothing to match, so the ghost point is simply where the
        // aiming circle stands, and ballCollideFirst keeps the value it already has.
        shotDirection = aimDirection();
        circleShotPos = circle ? circle->transform().position() : initShotPos;
    }
    // Every shot sets the layer afresh, so a mode left over from an earlier shot never carries on.
    ball.setLayer(ballCollideFirst ? kPassThroughLayer : kBallLayer);
    BallPhysics::applyImpulseAtPoint(ball, impulse, point);
    ballsInMovement = true;
    strikeStep = engine::Engine::get().time().fixedStepCount;
}

// Ends both kinds of replay even when no snapshot came, so nothing of the old shot can move a ball
// in the next turn. A snapshot holds three vectors per ball, 48 for 16 balls; one of another size
// is dropped, as it would not match the ball list.
void CueController::takeFinalSnapshot() {
    instantReplay.end();
    replayMoved = false;
    multiplayerDataArray.clear();
    startMovement = false;
    if (!finalSnapshot) return;
    auto& balls = GameManager::Instance().balls;
    if (finalSnapshot->size() == balls.size() * 3)
        SpawnBallsScript::applyFinalSnapshot(balls, *finalSnapshot);
    finalSnapshot.reset();
}

// Works only while the cue ball is on the pass-through layer, and every way out of that state puts
// it back on the ball layer, so the check ends by itself once per shot.
void CueController::checkFirstCollision() {
    engine::GameObject& ball = gameObject();
    if (ball.layer() != kPassThroughLayer) return;
    const Vec3 pos = BallPhysics::position(ball);
    const float travelled = TableGeometry::planeDistance(pos, initShotPos);
    if (ballCollideFirst && travelled > 0.0f) {
        auto meetsBall = [&](std::uint32_t mask) {
            auto hit = BallPhysics::sphereCast(scene(), initShotPos, radius, shotDirection, travelled, mask);
            return hit && !hit->isTrigger && hit->object != nullptr && hit->object->tag() != ball.tag();
        };
        // The cast along the whole way meets the cue ball's own sphere first until the cue ball is a
        // ball's width past the ghost point, and only then the aimed ball: that is when a struck cue
        // ball has always met its ball, and the recorded frames depend on it. A cue ball that is past
        // the ghost point but may stop before that width is put at the ghost point at once, so that it
        // never comes to rest inside the ball it was aimed at.
        bool meet = meetsBall(layerMask);
        // Leaving the cue ball's own layer out of the mask shows whether the aimed ball has been
        // reached while the full cast still stops at the cue ball itself.
        if (!meet && meetsBall(layerMask & ~(1u << kPassThroughLayer))) {
            // `ahead` is the way left until the full cast would see the aimed ball, and speed² /
            // (2a) is the shortest way the ball needs to stop. With the ghost point 1.0 away, a
            // radius of 0.1 and 1.05 travelled, 0.15 is left; at a deceleration of 2 the limit is
            // 0.6. A speed of 0.7 (0.49) might stop short and meets now, a speed of 1 waits.
            const float ahead =
                TableGeometry::planeDistance(initShotPos, circleShotPos) + 2.0f * radius - travelled;
            const float speed = BallPhysics::velocity(ball).xy().length();
            meet = speed * speed < 2.0f * maxClothDeceleration() * ahead;
        }
        if (meet) {
            // Puts the ball back on the exact ghost point, so the angle of contact does not depend
            // on how far the last step overshot. Its own z is kept, and the layer changes after
            // the move so that the contact happens from there.
            BallPhysics::setPosition(ball, {circleShotPos.x, circleShotPos.y, pos.z});
            ball.setLayer(kBallLayer);
            return;
        }
    }
    // A cue ball that stops short of its ball (or has none to meet) meets the other balls again.
    if (!ballCollideFirst || BallPhysics::isSleeping(ball) || BallPhysics::velocity(ball) == Vec3{})
        ball.setLayer(kBallLayer);
}

// Two ways to show the opponent's shot: a pending strike is simulated on this table, while
// startMovement plays back queued snapshots. The strike has priority and takes the whole step.
void CueController::shotOpponentTurn() {
    if (strikePending) {
        // The opponent's strike, applied as its device applied it, to the same table.
        strikePending = false;
        // The flag is already cleared here, so a strike that finds this device as the shooter is
        // dropped for good and not played a turn later.
        if (isServer) return;
        // multiFirstShotDirection carries the point of the strike, not a direction, as its place
        // in the call shows.
        strikeCueBall(multiFirstShotPower, multiFirstShotDirection);
        replayMoved = true;
        opponentShotStart = true;
        setActive(cue, false);
        setActive(targetLine, false);
        const Vec3 p = multiFirstShotPower;
        if (!audioSources.empty() && audioSources.back()) {
            audioSources.back()->setVolume((std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z)) / 1.8f);
            audioSources.back()->play();
        }
        if (gameControllerScript) gameControllerScript->stopSound();
        return;
    }
    if (!startMovement) return;
    // The first step of a playback only sounds the hit; snapshots are taken from the next step on.
    if (!firstShotDone) {
        firstShotDone = true;
        const Vec3 p = multiFirstShotPower;
        if (!audioSources.empty() && audioSources.back()) {
            audioSources.back()->setVolume((std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z)) / 1.8f);
            audioSources.back()->play();
        }
        if (gameControllerScript) gameControllerScript->stopSound();
        return;
    }
    // One snapshot is used per round of the counter, and an empty queue ends the playback.
    if (fixedCounter == 1) {
        if (multiplayerDataArray.empty()) {
            startMovement = false;
        } else {
            std::vector<Vec3> snap = std::move(multiplayerDataArray.front());
            multiplayerDataArray.erase(multiplayerDataArray.begin());
            auto& balls = GameManager::Instance().balls;
            // The snapshot has left the queue by now, so one of the wrong size, or one read while
            // this device shoots, is skipped without holding up those behind it.
            if (!isServer && snap.size() == balls.size() * 3) {
                SpawnBallsScript::applySnapshot(balls, snap);
                replayMoved = true;
            }
        }
    }
    // Runs 0 to 15 and wraps, a round of 16 fixed steps, which matches the shooter's sending
    // interval. While canCount is false the counter stands still.
    if (canCount) {
        ++fixedCounter;
        if (fixedCounter > 15) fixedCounter = 0;
    }
}

void CueController::HideAllControllers() {
    setActive(targetLine, false);
    setActive(cue, false);
}

// Often called a quarter of a second late, so canShowControllers is tested here and not by the
// caller: a pocket call begun in the meantime still keeps the cue hidden. The cue is moved first
// because the ball has come to rest somewhere else.
void CueController::ShowAllControllers() {
    if (!canShowControllers) return;
    setActive(targetLine, true);
    if (cue) {
        Vec3 p = transform().position();
        cue->transform().setPosition({p.x, p.y, cue->transform().position().z});
        cue->setActive(true);
    }
}

void CueController::stopTimer() {
    GameManager::Instance().stopTimer = true;
}

void CueController::showControllersSoon() {
    invoke("ShowAllControllers", 0.25f, [this] { ShowAllControllers(); });
    if (ShotPowerIndicator && ShotPowerIndicator->anim) ShotPowerIndicator->anim->play("MakeVisible");
}

// Makes this device the shooter, so it is called only where the next shot is played here, which
// offline means after every turn. It wipes what the judgement reads and must come after it.
// calledPocket starts as true; a turn that needs a call sets it to false afterwards.
void CueController::clearShotFlags() {
    GameManager& gm = GameManager::Instance();
    if (auto* sc = spinController()) sc->resetPositions();
    gm.noTypesPotedSolid = false;
    gm.noTypesPotedStriped = false;
    ballsInMovement = false;
    gm.firstBallTouched = false;
    gm.ballTouchedBand = 0;
    gm.wasFault = false;
    gm.validPot = false;
    isServer = true;
    canShowControllers = true;
    hideCalledPockets();
    gm.calledPocket = true;
}

engine::Routine CueController::setMyTurn(bool showTurnMessage) {
    GameManager& gm = GameManager::Instance();
    playShared(0);
    changeCueImage(gm.cueIndex);
    hidePocketButtons();
    if (gameControllerScript) gameControllerScript->resetTimers(1, showTurnMessage);
    clearShotFlags();
    // Has to follow clearShotFlags, which would set calledPocket and canShowControllers back to
    // true and let the player shoot without calling.
    if (gm.callPocketAll || (gm.callPocketBlack && ShotRules::ownGroupCleared(gm))) {
        gm.calledPocket = false;
        canShowControllers = false;
        callPocket();
    }
    while (!gm.calledPocket) co_await engine::seconds(0.2f);
    // The wait above can last long enough for the frame to end, so frameOver is asked again before
    // the cue appears.
    canShowControllers = true;
    if (!frameOver()) showControllersSoon();
}

void CueController::setOpponentTurn() {
    GameManager& gm = GameManager::Instance();
    int index = gm.opponentCueIndex;
    // The opponent may own a cue this device has no picture for; the last one stands in. With 5
    // textures, index 8 becomes 4.
    if (!cueTextures.empty() && index > static_cast<int>(cueTextures.size()) - 1)
        index = static_cast<int>(cueTextures.size()) - 1;
    changeCueImage(index);
    hidePocketButtons();
    canShowControllers = true;
    hideCalledPockets();
    gm.noTypesPotedSolid = false;
    gm.noTypesPotedStriped = false;
    if (auto* sc = spinController()) sc->resetPositions();
    ballsInMovement = false;
    setActive(cue, true);
    invoke("ShowAllControllers", 0.25f, [this] { ShowAllControllers(); });
    isServer = false;
    // Snapshots left from an earlier shot would otherwise be played at the start of the opponent's
    // next one.
    multiplayerDataArray.clear();
    startMovement = false;
    if (ShotPowerIndicator && ShotPowerIndicator->anim) ShotPowerIndicator->anim->play("ShotPowerAnimation");
    if (gameControllerScript) gameControllerScript->resetTimers(2, true);
}

void CueController::setTurnOffline(bool showTurnMessage) {
    passTurnOffline(showTurnMessage, true);
}

void CueController::setTurnOfflineAfterTimeOut() {
    passTurnOffline(true, false);
}

void CueController::passTurnOffline(bool showTurnMessage, bool showFoulMessage) {
    GameManager& gm = GameManager::Instance();
    // Kept because offlinePlayerTurn may change below, while the log must name the player who
    // shot.
    const int shooter = gm.offlinePlayerTurn;
    checkShot();
    playShared(0);
    hidePocketButtons();
    const bool over = frameOver();
    const std::string foul = gm.faultMessage;
    // wasFault decides whether the turn passes, with or without a message to show. If it passes
    // and the frame goes on, the next player gets the cue ball in hand.
    const bool passes = gm.wasFault;
    if (!passes) {
        if (!over && gameControllerScript) gameControllerScript->resetTimers(gm.offlinePlayerTurn, false);
    } else {
        if (showFoulMessage && !gm.faultMessage.empty() && gameControllerScript)
            gameControllerScript->showMessage(gm.faultMessage);
        // ownSolids describes whoever is at the table, so it is set anew from player 1's group: if
        // player 1 has solids, it turns false for player 2 and true again on the way back.
        if (gm.offlinePlayerTurn == 1) {
            gm.ownSolids = !gm.offlinePlayer1OwnSolid;
            gm.offlinePlayerTurn = 2;
        } else {
            gm.ownSolids = gm.offlinePlayer1OwnSolid;
            gm.offlinePlayerTurn = 1;
        }
        if (!over) {
            if (gameControllerScript)
                gameControllerScript->resetTimers(gm.offlinePlayerTurn, showTurnMessage);
            showBallHand();
            gm.hasCueInHand = true;
        }
    }
    if (!over) {
        const Vec3 p = transform().position();
        logMatch("judgement", "shooter=" + std::to_string(shooter) +
                                  " foul=" + (foul.empty() ? std::string("none") : MatchLog::quoted(foul)) +
                                  " next=" + std::to_string(gm.offlinePlayerTurn) + " in_hand=" +
                                  (gm.hasCueInHand ? "yes" : "no") + " cue=" + MatchLog::vec2(p));
    }
    // Comes after the judgement and the log line, both of which need the values of the finished
    // shot.
    clearShotFlags();
    gm.faultMessage.clear();
    if (over) return;
    // Tables that ask for a called pocket ask it offline too, before the cue is shown.
    if (gm.callPocketAll || (gm.callPocketBlack && ShotRules::ownGroupCleared(gm))) {
        gm.calledPocket = false;
        canShowControllers = false;
        callPocket();
        // The table is passed as a parameter because a coroutine keeps copies of its parameters,
        // while the captures of a temporary lambda are gone once this statement ends and the first
        // wait would resume on dead memory.
        startRoutine([](CueController* self) -> engine::Routine {
            GameManager& g = GameManager::Instance();
            while (!g.calledPocket) co_await engine::seconds(0.2f);
            self->canShowControllers = true;
            if (!self->frameOver()) self->showControllersSoon();
        }(this));
        return;
    }
    showControllersSoon();
}

void CueController::checkShot() {
    GameManager& gm = GameManager::Instance();
    ShotJudgement j = ShotRules::judge(gm);
    using R = ShotJudgement::Result;
    // A decided frame returns before any respot or change of turn, so no new turn starts behind
    // the result message.
    if (j.result == R::FrameWon || j.result == R::FrameLost) {
        const bool won = j.result == R::FrameWon;
        HideAllControllers();
        playShared(3);
        showResult(won);
        raise(won ? MatchEvent::ShooterWon : MatchEvent::ShooterLost, std::monostate{});
        const std::string who = gm.offlineMode ? " player=" + std::to_string(gm.offlinePlayerTurn) : "";
        logMatch("frame", std::string(won ? "won" : "lost") + who);
        return;
    }
    if (j.breakJudged) raise(MatchEvent::BreakJudged, std::int32_t{1});
    // Groups and respots are settled before the turn is handed on, since both handovers clear the
    // potted-group flags.
    if (j.groupCheckFault) checkBallsTypes(*j.groupCheckFault, true, false);
    if (j.respot == ShotJudgement::Respot::BreakSpot) getNewWhiteBallPosition(false);
    if (j.respot == ShotJudgement::Respot::Centre) getNewWhiteBallPosition(true);

    opponentBallsStoped = true;
    // Offline the caller, passTurnOffline, reads wasFault and moves the turn itself.
    if (gm.offlineMode) return;
    if (gm.wasFault) {
        if (!gm.faultMessage.empty()) playShared(2);
        setOpponentTurn();
    } else {
        startRoutine(setMyTurn(false));
    }
}

void CueController::showResult(bool won) {
    if (!youWonMessage) return;
    youWonMessage->setActive(true);
    const GameManager& gm = GameManager::Instance();
    if (auto* s = youWonMessage->getComponent<YouWinMessageChangeSprite>()) {
        // Offline `won` is the shooter's result; both players look at the same message.
        const int shooter = gm.offlinePlayerTurn;
        // Offline the message names a player: if player 1 shot and lost, 3 - 1 names player 2.
        // Online the sprite is changed only for a loss.
        if (gm.offlineMode)
            s->showOfflineWinner(won ? shooter : 3 - shooter);
        else if (!won)
            s->changeSprite();
    }
    playAnimation(youWonMessage, "YouWinMessageAnimation");
}

// Does nothing but clear the flags when the shot decides no group. `setSolid` counts only online
// with `wasServer` false, where the group is given by the caller instead of taken from the shot.
void CueController::checkBallsTypes(bool fault, bool wasServer, bool setSolid) {
    GameManager& gm = GameManager::Instance();
    if (auto group = ShotRules::groupFromShot(gm, fault)) {
        const bool solids = *group == BallGroup::Solids;
        gm.playersHaveTypes = true;
        if (gm.offlineMode) {
            ShotRules::assignOffline(gm, *group);
            if (potedBallsGUI) potedBallsGUI->showPotedBalls(gm.offlinePlayer1OwnSolid);
            logMatch("groups", "player=" + std::to_string(gm.offlinePlayerTurn) +
                                   " takes=" + (solids ? "solids" : "stripes"));
        } else if (wasServer) {
            if (potedBallsGUI) potedBallsGUI->showPotedBalls(solids);
            gm.ownSolids = solids;
            // Sends the receiver's group, not the sender's: a shooter who takes solids sends
            // false, as the opponent is left with stripes.
            raise(MatchEvent::GroupsAssigned, !solids);
            logMatch("groups", std::string("me=") + (solids ? "solids" : "stripes"));
        } else {
            if (potedBallsGUI) potedBallsGUI->showPotedBalls(setSolid);
            gm.ownSolids = setSolid;
            logMatch("groups", std::string("me=") + (setSolid ? "solids" : "stripes"));
        }
    }
    gm.noTypesPotedSolid = false;
    gm.noTypesPotedStriped = false;
}

// The flush follows the event because a paused app may get no further frame to send it in.
void CueController::onApplicationPause(bool paused) {
    logMatch("app", paused ? "pause" : "resume");
    raise(paused ? MatchEvent::TablePaused : MatchEvent::TableResumed, std::int32_t{1});
    if (MatchRoom* room = GameManager::Instance().matchRoom) room->flush();
}

void CueController::onCollisionEnter(const engine::Collision& c) {
    // A cushion before the aimed ball: the way to the ghost ball is no longer straight.
    if (c.other != nullptr && c.other->tag() == "bumper" && gameObject().layer() == kPassThroughLayer)
        gameObject().setLayer(kBallLayer);
}

// `collides` lists the tags of the object balls now overlapping the trigger, one entry per entry
// event.
void CueController::onTriggerEnter(engine::Component& other) {
    const std::string& tag = other.gameObject().tag();
    if (ShotRules::isObjectBallTag(tag)) collides.push_back(tag);
}

void CueController::onTriggerExit(engine::Component& other) {
    const std::string& tag = other.gameObject().tag();
    for (auto it = collides.begin(); it != collides.end(); ++it)
        if (*it == tag) {
            // Takes out a single entry, to balance one enter with one exit, and returns at once
            // because erasing invalidates the iterator.
            collides.erase(it);
            return;
        }
}

}  // namespace game
