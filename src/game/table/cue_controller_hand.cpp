// CueController: the cue ball in hand (re-spot and dragging), pocket calling, and the receiver of the
// other device's match events.
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/match/game_controller_script.h"
#include "game/match/match_log.h"
#include "game/match/poted_balls_gui_controller.h"
#include "game/match/you_win_message_change_sprite.h"
#include "game/table/cue_controller.h"
#include "game/table/lock_z_position.h"
#include "game/table/shot_power_script.h"
#include "game/table/spin_controller.h"
#include "game/table/table_geometry.h"

namespace game {

using engine::Vec3;

std::vector<Vec3> CueController::otherBallPositions() const {
    std::vector<Vec3> out;
    const auto& balls = GameManager::Instance().balls;
    for (std::size_t i = 1; i < balls.size(); ++i)
        if (balls[i]) out.push_back(balls[i]->transform().position());
    return out;
}

void CueController::getNewWhiteBallPosition(bool center) {
    engine::GameObject& ball = gameObject();
    BallPhysics::setVelocity(ball, Vec3{});
    BallPhysics::setAngularVelocity(ball, Vec3{});
    BallPhysics::freezeDepthOnly(ball);
    BallPhysics::setMaxAngularVelocity(ball, TableGeometry::maxAngularVelocity);
    Vec3 p = TableGeometry::respotPosition(center, otherBallPositions());
    BallPhysics::setPosition(ball, p);
    if (auto* lock = ball.getComponent<LockZPosition>()) {
        lock->ballActive = true;
        lock->cancelInvoke();
    }
    ball.setActive(true);
    ball.setLayer(8);
    if (ballHand) ballHand->transform().setPosition({p.x, p.y, ballHand->transform().position().z});
    MatchLog::emit("respot", "at=" + MatchLog::vec2(p));
}

void CueController::onPointerDown(const engine::PointerEvent&) {
    GameManager& gm = GameManager::Instance();
    if (!gm.hasCueInHand || !isServer) return;
    if (ballHand) ballHand->setActive(false);
    HideAllControllers();
    movingWhiteBall = true;
    if (!gm.ballsStriked) {
        if (whiteBallLimits) whiteBallLimits->setActive(true);
        raise(14, std::int32_t{1});
    } else {
        raise(17, std::int32_t{1});
    }
}

void CueController::onPointerDrag(const engine::PointerEvent& e) {
    GameManager& gm = GameManager::Instance();
    if (!gm.hasCueInHand || !isServer || !movingWhiteBall) return;
    const Vec3 finger = fingerWorld(e.screen);
    if (TableGeometry::touchesBall(finger, otherBallPositions())) return;
    const Vec3 current = BallPhysics::position(gameObject());
    const Vec3 p = TableGeometry::clampPlacement(finger, current, gm.ballsStriked);
    lastCorrectPosition = current;
    BallPhysics::setPosition(gameObject(), p);
    raise(15, p);
}

void CueController::onPointerUp(const engine::PointerEvent&) {
    if (!movingWhiteBall) return;
    ShowAllControllers();
    movingWhiteBall = false;
    if (whiteBallLimits) whiteBallLimits->setActive(false);
    raise(16, std::int32_t{1});
    MatchLog::emit("cue_ball", "placed at=" + MatchLog::vec2(transform().position()));
}

void CueController::callPocket() {
    if (gameControllerScript) gameControllerScript->showMessage(StaticStrings::callPocket);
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

void CueController::hideCalledPockets() {
    for (auto& m : calledPockets)
        if (m) m->setActive(false);
}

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
    const Vec3 p = transform().position();
    if (ballHand) ballHand->transform().setPosition({p.x, p.y, ballHand->transform().position().z});
    std::string shown;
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

namespace {
template <class T>
const T* as(const MatchPayload& p) {
    return std::get_if<T>(&p);
}
}  // namespace

void CueController::OnEvent(std::uint8_t code, const MatchPayload& content, int /*senderid*/) {
    GameManager& gm = GameManager::Instance();
    engine::log().info("CueController.OnEvent {} code={}", isServer ? "shooter" : "watcher", code);
    // A payload of the wrong kind is dropped, leaving the table as it was.
    auto wrong = [code, &content] {
        engine::log().warn("event {} dropped: unexpected payload kind {}", code,
                           MatchRoom::kindName(content));
    };
    switch (code) {
        case 0: {
            const auto* v = as<std::vector<Vec3>>(content);
            if (!v || v->size() != 2) return wrong();
            if (isServer) return;
            multiFirstShotPower = (*v)[0];
            multiFirstShotDirection = (*v)[1];
            firstShotDone = false;
            multiplayerDataArray.clear();
            return;
        }
        case 5: {
            const auto* v = as<std::vector<Vec3>>(content);
            if (!v || v->size() != gm.balls.size() * 3) return wrong();
            if (isServer) return;
            multiplayerDataArray.push_back(*v);
            ++counterFixPositionMulti;
            gm.stopTimer = true;
            if (counterFixPositionMulti == 20) {
                raisedSixEvent = false;
                startMovement = true;
                opponentShotStart = true;
                if (cue) cue->setActive(false);
                if (targetLine) targetLine->setActive(false);
                canCount = true;
                ballsInMovement = true;
            }
            return;
        }
        case 6: {
            const auto* v = as<std::vector<Vec3>>(content);
            if (!v || v->size() != gm.balls.size() * 3) return wrong();
            if (isServer) return;
            counterFixPositionMulti = 0;
            multiplayerDataArray.push_back(*v);
            return;
        }
        case 7: {
            const auto* q = as<engine::Quat>(content);
            if (!q) return wrong();
            if (!isServer && cue) cue->transform().setRotation(*q);
            return;
        }
        case 8:
        case 9:
        case 12: {
            const auto* v = as<Vec3>(content);
            if (!v) return wrong();
            if (isServer) return;
            if (cue) cue->transform().setPosition(*v);
            if (code == 9) startRoutine(setMyTurn(true));
            if (code == 12) setOpponentTurn();
            return;
        }
        case 10:
            if (isServer) checkShot();
            return;
        case 11: {
            const auto* v = as<Vec3>(content);
            if (!v) return wrong();
            if (!isServer)
                if (auto* sc = spinController()) sc->changePositionOpponent(*v);
            return;
        }
        case 13: {
            const auto* s = as<std::string>(content);
            if (!s) return wrong();
            receiveFoulText(*s);
            return;
        }
        case 14:
            if (whiteBallLimits) whiteBallLimits->setActive(true);
            HideAllControllers();
            return;
        case 15: {
            const auto* v = as<Vec3>(content);
            if (!v) return wrong();
            BallPhysics::setPosition(gameObject(), *v);
            return;
        }
        case 16:
            if (whiteBallLimits) whiteBallLimits->setActive(false);
            ShowAllControllers();
            return;
        case 17:
            HideAllControllers();
            return;
        case 18:
            gm.ballsStriked = true;
            return;
        case 19:
        case 20:
            HideAllControllers();
            playShared(3);
            showResult(code == 20);
            gm.iWon = code == 20;
            MatchLog::emit("frame", code == 20 ? "won" : "lost");
            return;
        case 21: {
            const auto* b = as<bool>(content);
            if (!b) return wrong();
            if (!isServer) checkBallsTypes(false, false, *b);
            return;
        }
        case 22: {
            const auto* i = as<std::int32_t>(content);
            if (!i) return wrong();
            if (isServer) return;
            if (gameControllerScript)
                gameControllerScript->showMessage(gm.nameOpponent + " " +
                                                  StaticStrings::opponentCalledPocket);
            if (*i >= 0 && *i < static_cast<int>(calledPockets.size()) && calledPockets[*i])
                calledPockets[*i]->setActive(true);
            return;
        }
        case 151:
            if (isServer && ShotPowerIndicator && ShotPowerIndicator->anim)
                ShotPowerIndicator->anim->play("ShotPowerAnimation");
            gm.opponentActive = false;
            gm.stopTimer = true;
            if (gameControllerScript)
                gameControllerScript->showMessage(
                    StaticStrings::waitingMessage(StaticStrings::photonDisconnectTimeout));
            return;
        case 152:
            if (canShowControllers && isServer && !shotMyTurnDone && ShotPowerIndicator &&
                ShotPowerIndicator->anim)
                ShotPowerIndicator->anim->play("MakeVisible");
            gm.opponentActive = true;
            if (!(isServer && shotMyTurnDone)) gm.stopTimer = false;
            if (gameControllerScript) gameControllerScript->hideBubble();
            opponentResumed = true;
            return;
        case 192:
            if (invitiationDialog) invitiationDialog->setActive(true);
            return;
        default:
            return;
    }
}

}  // namespace game
