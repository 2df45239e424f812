/*
 * Runs the table's two turn clocks and its message bubble. start() finds the scene objects by
 * name, fills in names and avatars and announces who breaks; from then on update() drains the
 * active clock each frame until stopTimer is set. A clock that runs empty sets stopTimer itself,
 * and resetTimers() refills both rings, selects the next player and lets time run again. Texts
 * enter through showMessage(), which shows them at once or starts a waiting routine; both ways end
 * in showNow().
 */
#include "game/match/game_controller_script.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/number_text.h"
#include "game/core/static_strings.h"
#include "game/match/match_log.h"
#include "game/table/cue_controller.h"
#include "game/table/shot_power_script.h"
#include "game/table/spin_controller.h"

namespace game {

namespace {
// A missing object gives an empty reference instead of an error, so callers must test the result
// before using it.
template <class T>
engine::Ref<T> findComponent(engine::Scene& scene, const std::string& name) {
    engine::GameObject* o = scene.find(name);
    return o ? engine::Ref<T>(o->getComponent<T>()) : engine::Ref<T>();
}
void setText(engine::Scene& scene, const std::string& name, const std::string& text) {
    if (engine::GameObject* o = scene.find(name))
        if (auto* t = o->getComponent<engine::Text>()) t->text = text;
}
}  // namespace

float GameControllerScript::now() const {
    return static_cast<float>(engine::Engine::get().time().time);
}

void GameControllerScript::start() {
    GameManager& gm = GameManager::Instance();
    audioSources.clear();
    // Index 0 is the clock's warning sound, played by updateClock() and stopped by stopSound().
    for (auto* a : gameObject().getComponents<engine::AudioSource>()) audioSources.emplace_back(a);
    if (shotPowerObject) shotPowerScript = shotPowerObject->getComponent<ShotPowerScript>();
    if (cueController) cueControllerScript = cueController->getComponent<CueController>();
    engine::Scene& s = scene();
    imageClock1 = findComponent<engine::Image>(s, "AvatarClock1");
    imageClock2 = findComponent<engine::Image>(s, "AvatarClock2");
    messageBubble = findComponent<engine::Animator>(s, "MessageBubble");
    messageBubbleText = findComponent<engine::Text>(s, "BubbleText");

    if (!gm.offlineMode) {
        setText(s, "Name1", gm.nameMy);
        setText(s, "Name2", gm.nameOpponent);
        if (gm.avatarMy)
            if (auto a = findComponent<engine::Image>(s, "Avatar1")) a->sprite = gm.avatarMy;
        if (gm.avatarOpponent)
            if (auto a = findComponent<engine::Image>(s, "Avatar2")) a->sprite = gm.avatarOpponent;
    } else {
        setText(s, "Name1", StaticStrings::offlineModePlayer1Name);
        setText(s, "Name2", StaticStrings::offlineModePlayer2Name);
        if (auto a = findComponent<engine::Image>(s, "Avatar2")) a->color = engine::Color{1, 0, 0, 1};
    }
    if (gm.roomOwner || gm.offlineMode)
        showMessage(StaticStrings::youAreBreaking);
    else
        showMessage(gm.nameOpponent + " " + StaticStrings::opponentIsBreaking);
    // Online, clock 1 belongs to this device's player and clock 2 to the opponent. The guest does
    // not break, so clock 2 must run first.
    if (!gm.roomOwner && !gm.offlineMode) currentImage = 2;
}

void GameControllerScript::update() {
    if (!GameManager::Instance().stopTimer) updateClock();
}

// Drains the active ring by one frame and handles the warning and the time-out. With 60 seconds to
// play, a frame of 0.03 s takes 0.0005 off the fill, so a full ring lasts the whole 60 seconds.
void GameControllerScript::updateClock() {
    GameManager& gm = GameManager::Instance();
    float t = gm.playerTime;
    // Only online play adds the cue's extra seconds, each player's clock using that player's own
    // cue.
    if (!gm.offlineMode) t += static_cast<float>(currentImage == 1 ? gm.cueTime : gm.opponentCueTime);
    playerTime = t;
    engine::Image* ring = currentImage == 1 ? imageClock1.get() : imageClock2.get();
    // Also keeps the division by t below away from zero.
    if (ring == nullptr || t <= 0.0f) return;
    const float dt = engine::Engine::get().time().deltaTime;
    ring->setFillAmount(ring->fillAmount() - dt / t);

    // The last quarter of the time, 15 of 60 seconds, starts the sound. It plays only for a player
    // at this device: clock 1 online, either clock offline. The flag keeps it from restarting
    // every frame until resetTimers() clears it.
    if (ring->fillAmount() < 0.25f && !timeSoundsStarted && (currentImage == 1 || gm.offlineMode)) {
        if (!audioSources.empty() && audioSources[0]) audioSources[0]->play();
        timeSoundsStarted = true;
        logMatch("clock", "warning player=" + std::to_string(currentImage));
    }
    if (ring->fillAmount() != 0.0f) return;

    logMatch("clock", "timeout player=" + std::to_string(currentImage));
    CueController* cue = cueControllerScript.get();
    // Clock 1 is played on this device in both modes, so its time-out ends the turn here. Setting
    // stopTimer keeps update() from running the time-out again on the next frame.
    if (currentImage == 1) {
        stopSound();
        gm.stopTimer = true;
        if (shotPowerScript) shotPowerScript->resetCue();
        // First the time-out, which says why the turn passes; then the next turn's own message.
        showMessage("You " + StaticStrings::runOutOfTime);
        // Online the other device learns of the time-out through this event, which carries the cue
        // ball's position; offline there is nobody to tell.
        if (!gm.offlineMode && cue) cue->raise(MatchEvent::PassTurn, cue->cuePosition());
        // The timed-out player's controls are put away before the turn is handed on: offline the next
        // player takes the cue ball in hand on this device, and its marker must stay shown.
        if (shotPowerScript) {
            shotPowerScript->deactivate();
            shotPowerScript->resetCue();
        }
        if (cue) {
            if (cue->cueSpinObject)
                if (auto* spin = cue->cueSpinObject->getComponent<SpinController>()) spin->hideController();
            if (cue->whiteBallLimits) cue->whiteBallLimits->setActive(false);
            if (cue->ballHand) cue->ballHand->setActive(false);
        }
        if (gm.offlineMode) {
            // A time-out counts as a fault offline, and the flag is set before the turn is handed
            // on.
            gm.wasFault = true;
            if (cue) cue->setTurnOfflineAfterTimeOut();
        } else if (cue) {
            cue->setOpponentTurn();
        }
    } else {
        gm.stopTimer = true;
        if (!gm.offlineMode) {
            // The opponent's own device passes the turn and tells us with event 9.
            showMessage(gm.nameOpponent + " " + StaticStrings::runOutOfTime);
        } else {
            showMessage("You " + StaticStrings::runOutOfTime);
            gm.wasFault = true;
            if (cue) cue->setTurnOfflineAfterTimeOut();
        }
    }
}

// Starts a turn for player 1 or 2. Online only this device's own turn is announced; offline both
// players are, by name.
void GameControllerScript::resetTimers(int currentTimer, bool showMessageBool) {
    GameManager& gm = GameManager::Instance();
    stopSound();
    timeSoundsStarted = false;
    if (imageClock1) imageClock1->setFillAmount(1.0f);
    if (imageClock2) imageClock2->setFillAmount(1.0f);
    currentImage = currentTimer;
    logMatch("clock", "start player=" + std::to_string(currentTimer));
    if (!gm.offlineMode) {
        if (currentTimer == 1 && showMessageBool) showMessage("It's your turn");
    } else if (showMessageBool) {
        showMessage((currentTimer == 2 ? StaticStrings::offlineModePlayer2Name
                                       : StaticStrings::offlineModePlayer1Name) +
                    " turn");
    }
    // Releases the clock after both rings are full and currentImage is set, undoing the stop made
    // by a time-out.
    gm.stopTimer = false;
}

void GameControllerScript::stopSound() {
    if (!audioSources.empty() && audioSources[0]) audioSources[0]->stop();
}

// Spaces messages by waiting out the rest of the 6 seconds: if the last one appeared 2 seconds
// ago, this one starts in 4.
void GameControllerScript::showMessage(const std::string& message) {
    const float d = now() - messageTime;
    if (d <= 6.0f) {
        startRoutine(showMessageWithDelay(message, 6.0f - d));
        return;
    }
    showNow(message);
}

// Takes the text by value because the routine resumes after the caller has returned, when a
// reference could dangle.
engine::Routine GameControllerScript::showMessageWithDelay(std::string message, float delayTime) {
    co_await engine::seconds(delayTime);
    showNow(message);
}

// Displays the text right away and records the time that showMessage() measures from. A waiting
// message starts the countdown and is given no hide timer, so it can stay up; other messages hide
// after 5 seconds, before the 6-second gap ends.
void GameControllerScript::showNow(const std::string& message) {
    if (messageBubbleText) messageBubbleText->text = message;
    if (messageBubble) messageBubble->play("ShowBubble");
    logMatch("message", MatchLog::quoted(message));
    if (message.find(StaticStrings::waitingForOpponent) != std::string::npos) {
        waitingOpponentTime = StaticStrings::photonDisconnectTimeout;
        startRoutine(updateMessageBubbleText());
    } else {
        // Drops a hide still pending from an earlier message, so it cannot cut this one short.
        cancelInvoke("hideBubble");
        invoke("hideBubble", 5.0f, [this] { hideBubble(); });
    }
    messageTime = now();
}

void GameControllerScript::hideBubble() {
    if (messageBubble) messageBubble->play("HideBubble");
}

// Rewrites the bubble with the remaining count on each pass. Once the opponent is marked
// disconnected, or the bubble already says so, the text is left alone so that the notice is not
// overwritten.
engine::Routine GameControllerScript::updateMessageBubbleText() {
    GameManager& gm = GameManager::Instance();
    for (;;) {
        co_await engine::seconds(2.0f);
        waitingOpponentTime -= 1.0f;
        if (!gm.opponentDisconnected && messageBubbleText &&
            messageBubbleText->text.find("disconnected from room") == std::string::npos) {
            messageBubbleText->text = StaticStrings::waitingMessage(waitingOpponentTime);
            logMatch("message", "countdown " + MatchLog::quoted(messageBubbleText->text));
        }
        // Goes on only while count remains and the opponent is inactive but not yet disconnected;
        // a return, a disconnect or a count of zero ends the routine.
        if (!(waitingOpponentTime > 0.0f && !gm.opponentActive && !gm.opponentDisconnected)) break;
    }
}

}  // namespace game
