// CueController: the cue ball in hand (re-spot and dragging) and pocket calling.
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/match/game_controller_script.h"
#include "game/match/match_log.h"
#include "game/match/poted_balls_gui_controller.h"
#include "game/match/you_win_message_change_sprite.h"
#include "game/table/cue_controller.h"
#include "game/table/lock_z_position.h"
#include "game/table/table_geometry.h"

namespace game {

using engine::Vec3;

// Starts at index 1 because slot 0 is the cue ball, which would otherwise block its own placement.
// Empty slots are skipped.
std::vector<Vec3> CueController::otherBallPositions() const {
    std::vector<Vec3> out;
    const auto& balls = GameManager::Instance().balls;
    for (std::size_t i = 1; i < balls.size(); ++i)
        if (balls[i]) out.push_back(balls[i]->transform().position());
    return out;
}

// Puts the cue ball back at rest. Both velocities are cleared first, or the ball would roll on
// from its new spot.
void CueController::getNewWhiteBallPosition(bool center) {
    engine::GameObject& ball = gameObject();
    BallPhysics::setVelocity(ball, Vec3{});
    BallPhysics::setAngularVelocity(ball, Vec3{});
    BallPhysics::freezeDepthOnly(ball);
    BallPhysics::setMaxAngularVelocity(ball, TableGeometry::maxAngularVelocity);
    Vec3 p = TableGeometry::respotPosition(center, otherBallPositions());
    BallPhysics::setPosition(ball, p);
    // Invokes still pending on the lock belong to the ball's earlier state and are cancelled, so
    // they can't act on the re-spotted ball.
    if (auto* lock = ball.getComponent<LockZPosition>()) {
        lock->ballActive = true;
        lock->cancelInvoke();
    }
    ball.setActive(true);
    ball.setLayer(8);
    // The hand marker follows in x and y but keeps its own depth.
    if (ballHand) ballHand->transform().setPosition({p.x, p.y, ballHand->transform().position().z});
    logMatch("respot", "at=" + MatchLog::vec2(p));
}

// Starts a drag, on the shooter's device and with ball in hand. movingWhiteBall then lets the drag
// and release handlers act and keeps rotateCue from turning the cue.
void CueController::onPointerDown(const engine::PointerEvent&) {
    GameManager& gm = GameManager::Instance();
    if (!gm.hasCueInHand || !isServer) return;
    if (ballHand) ballHand->setActive(false);
    HideAllControllers();
    movingWhiteBall = true;
    // Before the break the placement limits are shown here, and the event shows them on the other
    // device too. After it, the other device just hides its controls.
    if (!gm.ballsStriked) {
        if (whiteBallLimits) whiteBallLimits->setActive(true);
        raise(MatchEvent::HandPickedBeforeBreak, std::int32_t{1});
    } else {
        raise(MatchEvent::HandPickedAfterBreak, std::int32_t{1});
    }
}

// A rejected position changes nothing and sends nothing, so the ball waits at its last accepted
// place until the finger reaches a free one.
void CueController::onPointerDrag(const engine::PointerEvent& e) {
    GameManager& gm = GameManager::Instance();
    if (!gm.hasCueInHand || !isServer || !movingWhiteBall) return;
    const Vec3 finger = fingerWorld(e.screen);
    const Vec3 current = BallPhysics::position(gameObject());
    const Vec3 p = TableGeometry::clampPlacement(finger, current, gm.ballsStriked);
    // The ball lands on the clamped point, not under the finger: a finger past a cushion beside a ball
    // would otherwise put the cue ball on that ball, and the physics would push it off the table.
    const std::vector<Vec3> others = otherBallPositions();
    if (TableGeometry::touchesBall(finger, others) || TableGeometry::touchesBall(p, others)) return;
    lastCorrectPosition = current;
    BallPhysics::setPosition(gameObject(), p);
    // Sends the clamped point, not the finger's, so the other device can set it as it stands.
    raise(MatchEvent::HandMoved, p);
}

bool CueController::placementAllowed(Vec3 p) const {
    return TableGeometry::insidePlacementArea(p, GameManager::Instance().ballsStriked) &&
           !TableGeometry::touchesBall(p, otherBallPositions());
}

// Tries the smallest correction first: the ball is clamped into the area, and it is re-spotted
// when the clamped point is still not allowed, for example because another ball is there.
void CueController::keepReleaseInPlay() {
    const Vec3 current = BallPhysics::position(gameObject());
    if (placementAllowed(current)) return;
    // Only a cue ball taken up where it came to rest (in a pocket's jaws, say) and let go unmoved can
    // get here: every accepted drag lands inside the area and clear of the balls.
    Vec3 p = TableGeometry::clampPlacement(current, current, GameManager::Instance().ballsStriked);
    if (!placementAllowed(p)) p = TableGeometry::respotPosition(false, otherBallPositions());
    lastCorrectPosition = current;
    BallPhysics::setPosition(gameObject(), p);
    raise(MatchEvent::HandMoved, p);
}

// Ignores a release that ends no drag. The position is corrected first, so a correcting HandMoved
// goes out before HandReleased and the other device has the final place when its controls return.
void CueController::onPointerUp(const engine::PointerEvent&) {
    if (!movingWhiteBall) return;
    keepReleaseInPlay();
    ShowAllControllers();
    movingWhiteBall = false;
    if (whiteBallLimits) whiteBallLimits->setActive(false);
    raise(MatchEvent::HandReleased, std::int32_t{1});
    logMatch("cue_ball", "placed at=" + MatchLog::vec2(transform().position()));
}

void CueController::callPocket() {
    if (gameControllerScript) gameControllerScript->showMessage(StaticStrings::callPocket);
    // Empty slots are passed over; a button without an animator still appears.
    for (auto& b : callPocketsButtons) {
        if (!b) continue;
        b->setActive(true);
        if (auto* a = b->getComponent<engine::Animator>()) a->play("CallPocketShowAnimation");
    }
}

void CueController::hidePocketButtons() {
    for (auto& b : callPocketsButtons)
        if (b) b->setActive(false);
}

// Undoes the markers that a PocketCalled event switches on.
void CueController::hideCalledPockets() {
    for (auto& m : calledPockets)
        if (m) m->setActive(false);
}

// The other player fouled, so this device gets ball in hand. Three fouls also move the cue ball,
// the missed strike just while the break is still open; after other fouls it stays where it lies.
void CueController::receiveFoulText(const std::string& text) {
    GameManager& gm = GameManager::Instance();
    if (ballHand) ballHand->setActive(true);
    gm.hasCueInHand = true;
    if (text == StaticStrings::invalidStrike)
        getNewWhiteBallPosition(false);
    else if (!gm.ballsStriked && text == StaticStrings::faultCueBallDidntStrike)
        getNewWhiteBallPosition(false);
    else if (text == StaticStrings::potedCueBall)
        getNewWhiteBallPosition(true);
    // Read after the possible re-spot, so the marker also lands on the ball when it was not moved.
    const Vec3 p = transform().position();
    if (ballHand) ballHand->transform().setPosition({p.x, p.y, ballHand->transform().position().z});
    std::string shown;
    // The text addresses the player who fouled, so "You" becomes that player's name: "You missed"
    // with the name Ann reads "Ann missed". Building a separate string keeps an inserted name from
    // being scanned again.
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, "You") == 0) {
            shown += gm.nameOpponent;
            i += 3;
        } else {
            shown += text[i++];
        }
    }
    if (gameControllerScript) gameControllerScript->showMessage(shown);
    gm.faultMessage.clear();
}

}  // namespace game
