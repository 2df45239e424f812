// CueController: the table's central component, on the cue ball. It owns the turn loop (who shoots,
// playing and replaying a shot, the end of a shot online and offline), aiming and the guide lines, the
// shot itself, the judgement (through ShotRules), the cue ball in hand and pocket calling, and it
// receives the other device's match events (OnEvent). A scene component; main thread only. OnEvent
// never runs inside a physics step (events are delivered by the service pump before the fixed steps).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "game/match/instant_replay.h"
#include "game/match/match_room.h"
#include "game/table/ball_physics.h"

namespace engine {
class GameObject;
class Text;
class LineRenderer;
class AudioSource;
class Rigidbody;
class SpriteRenderer;
class Sprite;
}  // namespace engine

namespace game {

class ShotPowerScript;
class PotedBallsGUIController;
class GameControllerScript;

struct AimRay {
    engine::Vec3 origin;
    engine::Vec3 direction;
};

class CueController : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef cue;
    ObjectRef posDetector;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Rigidbody> myRigidbody;
    bool isServer = false;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::LineRenderer> lineRenderer2;
    engine::Ref<engine::LineRenderer> lineRenderer3;
    ObjectRef ShotPowerInd;
    engine::Ref<ShotPowerScript> ShotPowerIndicator;
    ObjectRef targetLine;
    ObjectRef circle;
    CastHit hitInfo;
    AimRay ray;
    std::uint32_t layerMask = 0xFFFFFFFFu;
    engine::Vec3 endPosition;
    float radius = 0.0f;
    bool displayTouched = false;
    bool isFirstTouch = false;
    int steps = 0;
    bool shouldShot = false;
    bool firstShotDone = false;
    int fixedCounter = 0;
    bool startShoot = false;
    bool dataSent = false;
    bool canCount = false;
    bool ballsInMovement = false;
    bool canRun = false;
    std::vector<std::vector<engine::Vec3>> multiplayerDataArray;
    bool startMovement = false;
    int counterFixPositionMulti = 0;
    engine::Vec3 multiFirstShotPower;
    engine::Vec3 multiFirstShotDirection;
    engine::Vec3 circleShotPos;
    engine::Vec3 initShotPos;
    bool firstShot = true;
    int updateCount = 0;
    engine::Vec3 shotDirection;
    bool ballCollideFirst = false;
    engine::Vec3 trickShotAdd;
    bool spinShowed = false;
    ObjectRef cueSpinObject;
    bool opponentShotStart = false;
    bool opponentBallsStoped = false;
    bool shotMyTurnDone = false;
    bool raisedSixEvent = false;
    ObjectRef gameControllerObject;
    engine::Ref<GameControllerScript> gameControllerScript;
    bool movingWhiteBall = false;
    ObjectRef whiteBallLimits;
    ObjectRef ballHand;
    ObjectRef youWonMessage;
    engine::Ref<PotedBallsGUIController> potedBallsGUI;
    ObjectRef whiteBallTrigger;
    std::vector<ObjectRef> callPocketsButtons;
    std::vector<ObjectRef> calledPockets;
    bool canShowControllers = true;
    ObjectRef prizeText;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    ObjectRef audioController;
    ObjectRef invitiationDialog;
    ObjectRef wrongBall;
    std::vector<std::shared_ptr<const engine::Sprite>> cueTextures;
    ObjectRef chatButton;
    bool opponentResumed = false;
    engine::Vec3 touchMousePos;
    std::vector<std::string> collides;
    engine::Vec3 lastCorrectPosition;
    bool canCheckAnotherCueRotation = true;
    int aa = 0;

    // Whether this table simulates the opponent's shot itself from the strike (the client's
    // setting, read when the table starts) or replays the shooter's snapshots from the 20th on.
    bool instantReplayOn = true;
    // The watcher's own simulation of the opponent's shot and its checks against the shooter's.
    InstantReplay instantReplay;
    // The fixed step in which this table applied the last strike (its own, or the opponent's in an
    // instant replay). The shooter's snapshots go out 16, 32, ... steps after it.
    std::uint64_t strikeStep = 0;
    // The opponent's strike, applied in this device's next physics step (instant replay).
    bool strikePending = false;
    // The replay of the opponent's shot has moved a ball: only then may its rest be reported.
    bool replayMoved = false;
    // The shooter's final snapshot: the table the next turn starts from, applied when the turn is
    // decided if the replay has not reached it.
    std::optional<std::vector<engine::Vec3>> finalSnapshot;

    // Component hooks.
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onTriggerEnter(engine::Component& other) override;
    void onTriggerExit(engine::Component& other) override;
    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerDrag(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

    // Turn flow.
    engine::Routine setMyTurn(bool showTurnMessage);
    void setOpponentTurn();
    void setTurnOffline(bool showTurnMessage);
    // A turn clock ran out on a shared device (`GameManager.wasFault` set): the turn passes as
    // setTurnOffline passes it, but no shot was played, so the judgement's verdict on a shot is not
    // shown; the HUD shows the time-out itself.
    void setTurnOfflineAfterTimeOut();
    void shotMyTurn();
    void shotOpponentTurn();
    // Strikes the cue ball: the state both devices start a shot's physics from. When the strike is
    // aimed at a ball the shooter may hit, the cue ball passes the other balls until it meets that one
    // (checkFirstCollision).
    void strikeCueBall(engine::Vec3 impulse, engine::Vec3 point);
    // The direction the cue stick aims the cue ball in, in the table plane.
    engine::Vec3 aimDirection() const;
    // The ghost-ball point where a cue ball sent along `direction` meets a ball the shooter may hit
    // first; none when it meets a cushion, nothing, or a ball of the other group. Found from the strike
    // itself, so that both devices find the same point.
    std::optional<engine::Vec3> aimedGhost(engine::Vec3 direction) const;
    // Sets every ball to the shooter's final snapshot, once per shot, and ends the replay.
    void takeFinalSnapshot();
    void checkFirstCollision();
    void HideAllControllers();
    void ShowAllControllers();
    void stopTimer();
    void noMoreTime() {}
    void setCuePosition() {}
    void removeOnEventCall();
    void OnEvent(MatchEvent eventcode, const MatchPayload& content, int senderid);

    // Judgement.
    void checkShot();
    void checkBallsTypes(bool fault, bool wasServer, bool setSolid);

    // Aiming.
    engine::Routine rotateCue();
    engine::Routine rotateCueInvoke(engine::Quat rot, engine::Quat initRot);
    void drawTargetLines();
    void drawLine(engine::Vec3 linePos);
    float AngleBetweenThreePoints(engine::Vec3 pointA, engine::Vec3 pointB, engine::Vec3 pointC) const;
    void changeCueImage(int index);
    void setPrizeText();

    // Ball in hand and pocket calling.
    void getNewWhiteBallPosition(bool center);
    void callPocket();
    void hidePocketButtons();
    void hideCalledPockets();

    // Sends a match event to the other device; offline only the pause events go out.
    void raise(MatchEvent code, const MatchPayload& payload) const;
    // World position of the cue stick (the payload of 9 and 12).
    engine::Vec3 cuePosition() const;
    // The spin selector's controller, if the scene has one.
    class SpinController* spinController() const;

private:
    // The reactions to the other device's events (cue_controller_events.cpp).
    friend struct CueControllerEvents;

    void playShared(int index) const;
    void showResult(bool won);
    void receiveFoulText(const std::string& text);
    void passTurnOffline(bool showTurnMessage, bool showFoulMessage);
    void clearShotFlags();
    void showControllersSoon();
    void showBallHand();
    engine::Vec3 fingerWorld(engine::Vec2 screen) const;
    std::vector<engine::Vec3> otherBallPositions() const;
    // The cue ball in hand may lie at `p`: inside the area of the phase, clear of every ball.
    bool placementAllowed(engine::Vec3 p) const;
    // On release: a cue ball that may not lie where it is goes to the nearest point of the area, or
    // to the break spot's re-spot when that point is taken.
    void keepReleaseInPlay();
    bool frameOver() const;

    MatchRoom::Subscription eventHandler_;
    engine::Vec2 lastFinger_;
    bool fingerKnown_ = false;
    engine::Vec2 fingerAxes_;
};

}  // namespace game
