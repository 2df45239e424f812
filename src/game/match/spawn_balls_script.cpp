/*
 * Sets up the cue ball and fifteen numbered balls, then follows each shot in two loops:
 * fixedUpdate sends or compares ball states by physics step, and update looks for rest and closes
 * the shot. The vectors balls, renderers, rigidbodies and enabledScripts run in parallel: index 0
 * is the cue ball, index n is ball n, and snapshots keep that order. The state of a shot lives as
 * flags in the cue controller, where isServer tells shooter from watcher. start looks that
 * controller up, and both loops do nothing while it is null.
 */
#include "game/match/spawn_balls_script.h"
#include "engine/scene_physics/rigidbody.h"

#include <cassert>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/ball_renderer.h"
#include "game/core/game_manager.h"
#include "game/match/game_controller_script.h"
#include "game/match/match_log.h"
#include "game/match/rack.h"
#include "game/table/ball_physics.h"
#include "game/table/cue_controller.h"
#include "game/table/lock_z_position.h"
#include "game/table/spin_controller.h"
#include "game/table/table_geometry.h"

namespace game {

using engine::Vec3;

void SpawnBallsScript::start() {
    GameManager& gm = GameManager::Instance();
    engine::Scene& s = scene();
    if (auto* o = s.find("ShotPower")) animator = o->getComponent<engine::Animator>();
    if (auto* o = s.find("cueSpinBallBig")) spinControl = o->getComponent<SpinController>();
    if (cueBallObject) cueControllerScript = cueBallObject->getComponent<CueController>();

    // Sized before the early return below, so a table lacking a cue ball or template still has 16
    // empty slots, which the per-ball loops skip.
    balls.assign(16, {});
    renderers.assign(16, {});
    rigidbodies.assign(16, {});
    enabledScripts.assign(16, {});
    if (!cueBallObject || !ballTemplate) return;
    engine::GameObject& cueBall = *cueBallObject;
    cueBall.setTag("WhiteBall");
    balls[0] = &cueBall;
    renderers[0] = cueBall.getComponent<engine::BallRenderer>();
    enabledScripts[0] = cueBall.getComponent<LockZPosition>();
    rigidbodies[0] = cueBall.getComponent<engine::Rigidbody>();
    gm.whiteBall = &cueBall;
    BallPhysics::setMaxAngularVelocity(cueBall, TableGeometry::maxAngularVelocity);

    const float R = BallPhysics::colliderRadius(*ballTemplate);
    const float s0 = ballTemplate->transform().localScale().x;
    const Vec3 apex = ballTemplate->transform().position();
    // Only a device that racks computes positions; the other one keeps its copies hidden until the
    // loop over initPositions places them.
    const bool racks = gm.roomOwner || gm.offlineMode;
    const auto slots = Rack::draw(random);
    std::vector<Vec3> positions(15);
    std::string rackLine;
    for (int n = 1; n <= 15; ++n) {
        engine::GameObject& copy = s.instantiate(*ballTemplate);
        copy.setName("Ball" + std::to_string(n));
        copy.setTag("Ball" + std::to_string(n));
        copy.setActive(true);
        auto* r = copy.getComponent<engine::BallRenderer>();
        if (r && n - 1 < static_cast<int>(texturesArray.size())) r->sprite = texturesArray[n - 1];
        balls[n] = &copy;
        renderers[n] = r;
        enabledScripts[n] = copy.getComponent<LockZPosition>();
        rigidbodies[n] = copy.getComponent<engine::Rigidbody>();
        BallPhysics::setMaxAngularVelocity(copy, TableGeometry::maxAngularVelocity);
        if (racks) {
            const Vec3 p = Rack::position(apex, R, copy.transform().localScale().x, s0, slots[n - 1]);
            BallPhysics::setPosition(copy, p);
            positions[n - 1] = p;
            rackLine += " " + std::to_string(n) + "=" + std::to_string(slots[n - 1].row) + "," +
                        std::to_string(slots[n - 1].place);
        } else {
            copy.setActive(false);
        }
    }
    gm.balls = balls;
    if (!racks) {
        // initPositions starts at ball 1, so entry 0 belongs to balls[1]. The shorter list ends
        // the loop, and a ball without an entry stays inactive.
        for (std::size_t i = 0; i < gm.initPositions.size() && i + 1 < balls.size(); ++i) {
            BallPhysics::setPosition(*balls[i + 1], gm.initPositions[i]);
            balls[i + 1]->setActive(true);
        }
    } else {
        logMatch("rack", rackLine.substr(1));
        if (!gm.offlineMode && cueControllerScript)
            cueControllerScript->raise(MatchEvent::RackPositions, positions);
    }
    ballsInMotion = true;
}

std::vector<Vec3> SpawnBallsScript::snapshot() const {
    return snapshotOf(balls);
}

// A null ball, or one without a LockZPosition, counts as out of play; it still gets an entry, so
// the indices match those of the input.
std::vector<bool> SpawnBallsScript::inPlayOf(const std::vector<engine::Ref<engine::GameObject>>& balls) {
    std::vector<bool> out;
    out.reserve(balls.size());
    for (const auto& b : balls) {
        auto* lz = b ? b->getComponent<LockZPosition>() : nullptr;
        out.push_back(lz != nullptr && lz->ballActive);
    }
    return out;
}

// Ball i fills entries 3i to 3i+2, which makes 48 vectors for 16 balls. A null ball adds three
// zero vectors so that the balls after it keep their offsets.
std::vector<Vec3> SpawnBallsScript::snapshotOf(const std::vector<engine::Ref<engine::GameObject>>& balls) {
    std::vector<Vec3> out;
    out.reserve(balls.size() * 3);
    for (const auto& b : balls) {
        if (!b) {
            out.insert(out.end(), 3, Vec3{});
            continue;
        }
        out.push_back(BallPhysics::position(*b));
        out.push_back(BallPhysics::velocity(*b));
        out.push_back(BallPhysics::angularVelocity(*b));
    }
    return out;
}

// Reads the layout snapshotOf writes: ball 2 takes entries 6, 7 and 8. The size check is an
// assert, which vanishes under NDEBUG, so a caller with data from elsewhere must compare sizes
// first, as fixedUpdate does.
void SpawnBallsScript::applySnapshot(const std::vector<engine::Ref<engine::GameObject>>& balls,
                                     const std::vector<Vec3>& snap) {
    assert(snap.size() == balls.size() * 3 && "a snapshot holds three vectors per ball");
    for (std::size_t i = 0; i < balls.size(); ++i) {
        if (!balls[i]) continue;
        BallPhysics::setPosition(*balls[i], snap[3 * i]);
        BallPhysics::setVelocity(*balls[i], snap[3 * i + 1]);
        BallPhysics::setAngularVelocity(*balls[i], snap[3 * i + 2]);
    }
}

void SpawnBallsScript::applyFinalSnapshot(const std::vector<engine::Ref<engine::GameObject>>& balls,
                                          const std::vector<Vec3>& snap) {
    applySnapshot(balls, snap);
    const std::vector<bool> inPlay = inPlayOf(balls);
    for (std::size_t i = 0; i < balls.size(); ++i)
        if (balls[i] && inPlay[i] && BallPhysics::hasBody(*balls[i])) BallPhysics::sleep(*balls[i]);
}

void SpawnBallsScript::sendData() {
    dd.push_back(snapshot());
    if (cueControllerScript) cueControllerScript->raise(MatchEvent::BallStates, dd.back());
    dd.clear();
}

void SpawnBallsScript::fixedUpdate() {
    CueController* cue = cueControllerScript.get();
    if (cue == nullptr) return;
    // Steps since the strike: the shooter's snapshots and the watcher's own states are taken at the
    // same point of the same steps, so that the watcher can compare them.
    const std::uint64_t step = engine::Engine::get().time().fixedStepCount - cue->strikeStep;
    // The watcher hands its own state to the replay, which may answer with a snapshot to take on.
    // This runs ahead of the ballsInMovement test, so the comparison goes on whatever that flag
    // says.
    if (!cue->isServer && cue->instantReplay.running() && !cue->strikePending)
        if (auto take = cue->instantReplay.recorded(step, snapshot(), inPlayOf(balls)))
            if (take->size() == balls.size() * 3) applySnapshot(balls, *take);
    if (!cue->ballsInMovement) return;
    // Step 0 is excluded explicitly, because 0 % kReportSteps is 0 and would send a snapshot at
    // the strike itself.
    if (step > 0 && step % InstantReplay::kReportSteps == 0 && cue->canRun && cue->isServer) sendData();
    a = a + 1 >= 16 ? 0 : a + 1;
}

// A ball that spins on the spot still counts as moving. Balls out of play are skipped, so a potted
// one can't hold the shot open.
bool SpawnBallsScript::anyBallMoving() const {
    for (std::size_t i = 0; i < balls.size(); ++i) {
        if (!balls[i] || !enabledScripts[i] || !enabledScripts[i]->ballActive) continue;
        if (!engine::approxEqual(BallPhysics::velocity(*balls[i]), Vec3{}) ||
            !engine::approxEqual(BallPhysics::angularVelocity(*balls[i]), Vec3{}))
            return true;
    }
    return false;
}

void SpawnBallsScript::update() {
    CueController* cue = cueControllerScript.get();
    if (cue == nullptr) return;
    GameManager& gm = GameManager::Instance();

    if (!cue->isServer && cue->opponentShotStart) {
        // Before the replay has moved a ball its table still lies as the last shot left it.
        if (cue->replayMoved && !anyBallMoving() && updatesCount > 10) {
            cue->opponentShotStart = false;
            cue->raise(MatchEvent::ReplayAtRest, std::monostate{});
            updatesCount = 0;
            cue->isServer = false;
        }
        // Counted after the test above, so from zero the twelfth update is the first that can
        // report rest.
        ++updatesCount;
    }

    // Runs from 0 to 9, so the rest test and the closing of the shot are tried on one frame in
    // ten.
    updateCount = (updateCount + 1) % 10;
    if (!gm.offlineMode && !cue->opponentBallsStoped) return;
    // dataSent is cleared below, which keeps the same shot from being closed twice.
    if (updateCount != 0 || !cue->dataSent) return;
    if (anyBallMoving()) return;

    cue->ballsInMovement = false;
    cue->canRun = false;
    a = 2;
    cue->dataSent = false;
    if (cue->cue) {
        const Vec3 p = cueBallObject ? cueBallObject->transform().position() : Vec3{};
        // At the ball's own depth, so that the aim stays in the table plane.
        cue->cue->transform().setPosition(p);
    }
    // The delay puts the hand-over after this call, so FinalBallStates is raised before ShootAgain
    // or PassTurn.
    invoke("showLines", 0.1f, [this] { showLines(); });
    cue->shotMyTurnDone = false;
    std::string where;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        if (!balls[i] || !enabledScripts[i] || !enabledScripts[i]->ballActive) continue;
        where += " " + (i == 0 ? std::string("cue") : std::to_string(i)) + "=" +
                 MatchLog::vec2(balls[i]->transform().position());
    }
    // substr(1) on an empty string would throw, so an empty list is logged as it is.
    logMatch("rest", where.empty() ? where : where.substr(1));
    const std::vector<Vec3> last = snapshot();
    if (!gm.offlineMode) {
        // The watcher ends its replay on these floats; the shooter takes them on as well (its physics
        // keeps doubles), so the next strike starts from the same bits on both devices.
        applyFinalSnapshot(balls, last);
        cue->raise(MatchEvent::FinalBallStates, last);
    } else {
        cue->setTurnOffline(true);
    }
}

void SpawnBallsScript::showLines() {
    GameManager& gm = GameManager::Instance();
    CueController* cue = cueControllerScript.get();
    if (cue == nullptr) return;
    if (!gm.wasFault) {
        if (!gm.offlineMode) cue->raise(MatchEvent::ShootAgain, cue->cuePosition());
        return;
    }
    if (!gm.faultMessage.empty()) {
        if (cue->gameControllerScript) cue->gameControllerScript->showMessage(gm.faultMessage);
        if (!gm.offlineMode) cue->raise(MatchEvent::FoulText, gm.faultMessage);
    }
    // Raised after the foul text, and also for a fault that has no text.
    if (!gm.offlineMode) cue->raise(MatchEvent::PassTurn, cue->cuePosition());
    // Emptied last, as both the local message and FoulText read it; left filled, it could show
    // again at a later fault that sets no text.
    gm.faultMessage.clear();
}

}  // namespace game
