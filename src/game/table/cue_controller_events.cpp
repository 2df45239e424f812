// CueController: the table's reactions to the other device's match events. OnEvent picks the reaction
// of the code from one table, which also says in which role (watcher, shooter or both) the table
// reacts; each reaction is a short function of its own.
#include <array>
#include <cassert>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/match/game_controller_script.h"
#include "game/match/match_log.h"
#include "game/match/spawn_balls_script.h"
#include "game/menu/photon_chat_listener2.h"
#include "game/table/cue_controller.h"
#include "game/table/shot_power_script.h"
#include "game/table/spin_controller.h"

namespace game {

using engine::Vec3;
using Snapshot = std::vector<Vec3>;

struct CueControllerEvents {
    // The watcher replays the shooter's shot; the shooter judges it; some events reach both.
    enum class Role { Watcher, Shooter, Any };
    using Reaction = void (*)(CueController&, const MatchPayload&);
    struct Entry {
        MatchEvent code;
        Role role;
        Reaction react;
    };

    static bool actsIn(Role role, const CueController& c) {
        return role == Role::Any || (role == Role::Shooter) == c.isServer;
    }

    // Watcher: a new shot begins; its snapshots follow.
    static void strike(CueController& c, const MatchPayload& p) {
        const auto& v = std::get<Snapshot>(p);
        c.multiFirstShotPower = v[0];
        c.multiFirstShotDirection = v[1];
        c.firstShotDone = false;
        c.multiplayerDataArray.clear();
        c.finalSnapshot.reset();
        c.replayMoved = false;
        c.strikePending = c.instantReplayOn;
        // The shot's snapshots may arrive before the next physics step applies the strike.
        if (c.instantReplayOn) c.instantReplay.begin();
    }

    // Watcher: buffers the snapshot; the 20th of a shot starts the replay.
    static void ballStates(CueController& c, const MatchPayload& p) {
        if (c.instantReplayOn) {
            GameManager::Instance().stopTimer = true;
            auto& balls = GameManager::Instance().balls;
            if (auto take = c.instantReplay.received(std::get<Snapshot>(p));
                take && take->size() == balls.size() * 3) {
                SpawnBallsScript::applySnapshot(balls, *take);
                // The next physics step goes on from the state of the snapshot's step.
                c.strikeStep = engine::Engine::get().time().fixedStepCount + 1 - c.instantReplay.step();
            }
            return;
        }
        c.multiplayerDataArray.push_back(std::get<Snapshot>(p));
        ++c.counterFixPositionMulti;
        GameManager::Instance().stopTimer = true;
        if (c.counterFixPositionMulti != 20) return;
        c.raisedSixEvent = false;
        c.startMovement = true;
        c.opponentShotStart = true;
        if (c.cue) c.cue->setActive(false);
        if (c.targetLine) c.targetLine->setActive(false);
        c.canCount = true;
        c.ballsInMovement = true;
    }

    // Watcher: the shooter's balls are at rest; the next shot counts its snapshots from 0 again.
    // The table is decided by it: an instant replay takes it at once (counting a divergence when its
    // own state differs); a buffered one replays up to it, and takes it when the turn is decided.
    static void finalBallStates(CueController& c, const MatchPayload& p) {
        c.counterFixPositionMulti = 0;
        const auto& snap = std::get<Snapshot>(p);
        c.finalSnapshot = snap;
        if (c.instantReplayOn) {
            const auto& balls = GameManager::Instance().balls;
            const auto own = SpawnBallsScript::snapshotOf(balls);
            const auto inPlay = SpawnBallsScript::inPlayOf(balls);
            if (c.instantReplay.running() && !InstantReplay::same(snap, own, inPlay))
                c.instantReplay.countDivergence(c.instantReplay.step(), snap, own, inPlay);
            c.takeFinalSnapshot();
            return;
        }
        c.multiplayerDataArray.push_back(snap);
    }

    static void cueRotation(CueController& c, const MatchPayload& p) {
        if (c.cue) c.cue->transform().setRotation(std::get<engine::Quat>(p));
    }

    static void cuePosition(CueController& c, const MatchPayload& p) {
        if (c.cue) c.cue->transform().setPosition(std::get<Vec3>(p));
    }

    static void passTurn(CueController& c, const MatchPayload& p) {
        c.takeFinalSnapshot();
        cuePosition(c, p);
        c.startRoutine(c.setMyTurn(true));
    }

    static void shootAgain(CueController& c, const MatchPayload& p) {
        c.takeFinalSnapshot();
        cuePosition(c, p);
        c.setOpponentTurn();
    }

    // Shooter: the watcher's replay has come to rest, so the shot can be judged.
    static void replayAtRest(CueController& c, const MatchPayload&) { c.checkShot(); }

    static void spinMarker(CueController& c, const MatchPayload& p) {
        if (auto* sc = c.spinController()) sc->changePositionOpponent(std::get<Vec3>(p));
    }

    static void foulText(CueController& c, const MatchPayload& p) {
        c.receiveFoulText(std::get<std::string>(p));
    }

    static void handPickedBeforeBreak(CueController& c, const MatchPayload&) {
        if (c.whiteBallLimits) c.whiteBallLimits->setActive(true);
        c.HideAllControllers();
    }

    static void handMoved(CueController& c, const MatchPayload& p) {
        BallPhysics::setPosition(c.gameObject(), std::get<Vec3>(p));
    }

    static void handReleased(CueController& c, const MatchPayload&) {
        if (c.whiteBallLimits) c.whiteBallLimits->setActive(false);
        c.ShowAllControllers();
    }

    static void handPickedAfterBreak(CueController& c, const MatchPayload&) { c.HideAllControllers(); }

    static void breakJudged(CueController&, const MatchPayload&) {
        GameManager::Instance().ballsStriked = true;
    }

    static void frameOver(CueController& c, bool won) {
        c.HideAllControllers();
        c.playShared(3);
        c.showResult(won);
        GameManager::Instance().iWon = won;
        logMatch("frame", won ? "won" : "lost");
    }
    static void shooterWon(CueController& c, const MatchPayload&) { frameOver(c, false); }
    static void shooterLost(CueController& c, const MatchPayload&) { frameOver(c, true); }

    static void groupsAssigned(CueController& c, const MatchPayload& p) {
        c.checkBallsTypes(false, false, std::get<bool>(p));
    }

    static void pocketCalled(CueController& c, const MatchPayload& p) {
        const int pocket = std::get<std::int32_t>(p);
        if (c.gameControllerScript)
            c.gameControllerScript->showMessage(GameManager::Instance().nameOpponent + " " +
                                                StaticStrings::opponentCalledPocket);
        if (pocket >= 0 && pocket < static_cast<int>(c.calledPockets.size()) && c.calledPockets[pocket])
            c.calledPockets[pocket]->setActive(true);
    }

    static void tablePaused(CueController& c, const MatchPayload&) {
        GameManager& gm = GameManager::Instance();
        if (c.isServer && c.ShotPowerIndicator && c.ShotPowerIndicator->anim)
            c.ShotPowerIndicator->anim->play("ShotPowerAnimation");
        gm.opponentActive = false;
        gm.stopTimer = true;
        if (c.gameControllerScript)
            c.gameControllerScript->showMessage(
                StaticStrings::waitingMessage(StaticStrings::photonDisconnectTimeout));
    }

    static void tableResumed(CueController& c, const MatchPayload&) {
        GameManager& gm = GameManager::Instance();
        const bool struck = c.isServer && c.shotMyTurnDone;
        if (c.canShowControllers && c.isServer && !c.shotMyTurnDone && c.ShotPowerIndicator &&
            c.ShotPowerIndicator->anim)
            c.ShotPowerIndicator->anim->play("MakeVisible");
        gm.opponentActive = true;
        if (!struck) gm.stopTimer = false;
        if (c.gameControllerScript) c.gameControllerScript->hideBubble();
        c.opponentResumed = true;
    }

    static void friendRequest(CueController& c, const MatchPayload&) {
        if (!c.invitiationDialog) return;
        c.invitiationDialog->setActive(true);
        if (auto* dialog = c.invitiationDialog->getComponent<PhotonChatListener2>())
            dialog->showInvitationDialog("", "", "");
    }

    // The table's events; the others belong to the session manager and the winner screen.
    static constexpr std::array<Entry, 22> kReactions{{
        {MatchEvent::Strike, Role::Watcher, strike},
        {MatchEvent::BallStates, Role::Watcher, ballStates},
        {MatchEvent::FinalBallStates, Role::Watcher, finalBallStates},
        {MatchEvent::CueRotation, Role::Watcher, cueRotation},
        {MatchEvent::CuePosition, Role::Watcher, cuePosition},
        {MatchEvent::PassTurn, Role::Watcher, passTurn},
        {MatchEvent::ReplayAtRest, Role::Shooter, replayAtRest},
        {MatchEvent::SpinMarker, Role::Watcher, spinMarker},
        {MatchEvent::ShootAgain, Role::Watcher, shootAgain},
        {MatchEvent::FoulText, Role::Any, foulText},
        {MatchEvent::HandPickedBeforeBreak, Role::Any, handPickedBeforeBreak},
        {MatchEvent::HandMoved, Role::Any, handMoved},
        {MatchEvent::HandReleased, Role::Any, handReleased},
        {MatchEvent::HandPickedAfterBreak, Role::Any, handPickedAfterBreak},
        {MatchEvent::BreakJudged, Role::Any, breakJudged},
        {MatchEvent::ShooterWon, Role::Any, shooterWon},
        {MatchEvent::ShooterLost, Role::Any, shooterLost},
        {MatchEvent::GroupsAssigned, Role::Watcher, groupsAssigned},
        {MatchEvent::PocketCalled, Role::Watcher, pocketCalled},
        {MatchEvent::TablePaused, Role::Any, tablePaused},
        {MatchEvent::TableResumed, Role::Any, tableResumed},
        {MatchEvent::FriendRequest, Role::Any, friendRequest},
    }};

    static const Entry* find(MatchEvent code) {
        for (const Entry& e : kReactions)
            if (e.code == code) return &e;
        return nullptr;
    }
};

void CueController::OnEvent(MatchEvent code, const MatchPayload& content, int /*senderid*/) {
    engine::log().info("CueController.OnEvent {} code={}", isServer ? "shooter" : "watcher",
                       static_cast<int>(code));
    // The room drops what does not fit before any handler sees it; a caller going around it is wrong.
    if (MatchRoom::check(static_cast<std::uint8_t>(code), content) !=
        brimvale::protocol::PayloadCheck::Fits) {
        assert(false && "CueController::OnEvent: a payload that does not fit its code");
        return;
    }
    const CueControllerEvents::Entry* e = CueControllerEvents::find(code);
    if (e != nullptr && CueControllerEvents::actsIn(e->role, *this)) e->react(*this, content);
}

}  // namespace game
