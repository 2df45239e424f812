/*
 * Runs the matching screen from the spinning avatar reel to the start of the match. reset prepares
 * a search, and update then moves the reel each frame until foundPlayer makes it slow down and
 * land on the opponent's picture. Landing sets startedGame, which ends the reel, and starts
 * countDownCoins, which moves both stakes into the pot and finally calls startGame. The room is
 * checked at landing and again in startGame, and an opponent who has gone sends the flow to
 * playerDisconnected and, five seconds later, cancelGame.
 */
#include "game/online/control_avatars.h"

#include <random>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/number_text.h"
#include "game/core/static_strings.h"
#include "game/match/match_room.h"
#include "game/online/match_session.h"

namespace game {

namespace {

engine::RectTransform* rectOf(const engine::Ref<engine::GameObject>& o) {
    return o ? o->getComponent<engine::RectTransform>() : nullptr;
}

void setX(const engine::Ref<engine::GameObject>& o, float x) {
    if (auto* r = rectOf(o)) r->setAnchoredPosition({x, r->anchoredPosition().y});
}

void setY(const engine::Ref<engine::GameObject>& o, float y) {
    if (auto* r = rectOf(o)) r->setAnchoredPosition({r->anchoredPosition().x, y});
}

void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

template <class T>
T* componentOf(const engine::Ref<engine::GameObject>& o) {
    return o ? o->getComponent<T>() : nullptr;
}

void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

void setAlpha(engine::Graphic* g, float a) {
    if (g) g->setAlpha(a);
}

std::string thousands(long long n) {
    return formatOneDecimal(static_cast<double>(n) / 1000.0) + "k";
}

std::string millions(long long n) {
    return formatOneDecimal(static_cast<double>(n) / 1000000.0) + "M";
}

std::mt19937& reelRandom() {
    static std::mt19937 random{std::random_device{}()};
    return random;
}

}  // namespace

// The order of the AudioSource components matters, as playSound picks them by index: 0 when a tile
// wraps round, 1 when the reel lands, 2 when the coins start to count.
void ControlAvatars::awake() {
    audioSources.clear();
    for (auto* a : gameObject().getComponents<engine::AudioSource>()) audioSources.emplace_back(a);
}

void ControlAvatars::start() {
    GameManager::Instance().controlAvatars = this;
    speed1 = speed;
    if (!avatarTemplate) return;
    // Tiles are stacked upwards from y 0, one step apart: with a step of 150 they start at 0, 150
    // and 300. The last one made is the highest, which is what lastAvatar must point to.
    for (int i = 0; i < addAvatars; ++i) {
        engine::GameObject& tile = scene().instantiate(*avatarTemplate, &gameObject());
        tile.setActive(true);
        if (!sprites.empty()) {
            std::uniform_int_distribution<std::size_t> pick(0, sprites.size() - 1);
            const std::size_t k = pick(reelRandom());
            if (auto* img = tile.getComponent<engine::Image>()) img->sprite = sprites[k];
            // A used picture is removed so that no entry is dealt twice; once the list is empty,
            // further tiles keep the template's picture.
            sprites.erase(sprites.begin() + static_cast<std::ptrdiff_t>(k));
        }
        tile.transform().setLocalScale({1, 1, tile.transform().localScale().z});
        if (auto* r = tile.getComponent<engine::RectTransform>())
            r->setAnchoredPosition({0, static_cast<float>(i) * tileStep(tile)});
        avatars.emplace_back(&tile);
    }
    if (!avatars.empty()) lastAvatar = avatars.back();
}

// The vertical distance between neighbouring tiles, taken from the tile's scaled width; without a
// RectTransform it is 0.
float ControlAvatars::tileStep(const engine::GameObject& tile) const {
    auto* r = tile.getComponent<engine::RectTransform>();
    return r ? r->size().x * tile.transform().localScale().x : 0.0f;
}

void ControlAvatars::reset() {
    GameManager& gm = GameManager::Instance();
    // Drops timers left from an earlier search; a pending cancelGame would otherwise close the
    // screen in the middle of the new one.
    cancelInvoke();
    opponentActive = true;
    setActive(longTimeMessage, false);
    invoke("showLongTimeMessage", 30.0f, [this] { showLongTimeMessage(); });
    setBackgroundTimeout(StaticStrings::photonDisconnectTimeout);
    setX(rightCoins, rightCoinsPos);
    setX(leftcoins, leftCoinsPos);
    setY(centerCoins, centerCoinsPos);
    setX(AvatarFrameMy, avatrLeftPos);
    setX(AvatarFrameOpponent, avatarRightPos);
    setY(vsText, vsTextpos);
    setAlpha(componentOf<engine::Image>(leftcoins), 1.0f);
    setAlpha(componentOf<engine::Image>(rightCoins), 1.0f);
    speed1 = speed;
    setText(opponentNameText, "");
    foundPlayer = false;
    startedGame = false;
    // The tile that showed the last opponent gets its own picture back. This has to happen before
    // OpponentAvatar is cleared, as that reference is the only record of which tile was changed.
    if (auto* img = componentOf<engine::Image>(OpponentAvatar)) img->sprite = restoreSprite;
    OpponentAvatar = {};
    playerRejected = false;
    changedAvatar = false;
    endedWithOpponentGone = false;
    for (auto& tile : avatars) setActive(tile, true);
    setActive(rightCoins, true);
    setActive(leftcoins, true);
    setActive(matchPlayersCanvas, true);
    gm.readyToAnimateCoins = false;
    play(AvatarFrameMy, "MySelector");
    play(AvatarFrameOpponent, "OpponentSelector");
}

void ControlAvatars::update() {
    if (!startedGame) runReel();
}

void ControlAvatars::runReel() {
    GameManager& gm = GameManager::Instance();
    if (foundPlayer) {
        // Speed is in units per update, not per second. With speed 40 each update takes off 0.2,
        // so the picture is swapped below 28, after about 60 updates, and the slowing ends near 3,
        // after about 185.
        if (speed1 > 3.0f) speed1 -= speed / 200.0f;
        if (speed1 < speed * 0.7f && !changedAvatar && lastAvatar) {
            changedAvatar = true;
            // lastAvatar is the topmost tile, so the opponent's picture has the longest way still
            // to travel before it reaches the centre.
            OpponentAvatar = lastAvatar;
            if (auto* img = componentOf<engine::Image>(OpponentAvatar)) {
                restoreSprite = img->sprite;
                img->sprite = gm.avatarOpponent ? gm.avatarOpponent : noAvatarSprite;
            }
        }
        // Keeps the reel moving until it lands. With speed 800 the step is 4, so speed1 can drop
        // from 4 to 0, and it is then set to 8.
        if (speed1 <= 0.0f) speed1 = speed / 100.0f;
        auto* opponentRect = rectOf(OpponentAvatar);
        // The tile rarely hits 0 exactly, so the first update that finds it at or below 0 counts
        // as the landing and snaps it into place.
        if (opponentRect && opponentRect->anchoredPosition().y <= 0.0f) {
            speed1 = 0.0f;
            // Every tile is hidden first and the opponent's is then shown again; the reverse order
            // would leave the frame empty.
            for (auto& tile : avatars) setActive(tile, false);
            playSound(1);
            OpponentAvatar->setActive(true);
            opponentRect->setAnchoredPosition({0, 0});
            setText(opponentNameText, gm.nameOpponent);
            startedGame = true;
            // The opponent may have left or refused while the reel was slowing down, so the room
            // is counted again before any coins move.
            if (playersInRoom() < 2 || playerRejected) {
                playerDisconnected();
            } else {
                coinsAnimate();
                play(AvatarFrameMy, "MySelectorMoveOut");
                play(AvatarFrameOpponent, "OpponentFrameMoveOut");
                play(vsText, "VsTextAnim");
                play(centerCoins, "CoinsCenter");
                play(leftcoins, "OppontentCoins");
                play(rightCoins, "MyCoinsA");
                startRoutine(countDownCoins(gm.payoutCoins));
            }
            gm.readyToAnimateCoins = true;
        }
    }
    // Landing sets startedGame above, and moving the tiles now would push the opponent's picture
    // off the centre again.
    if (startedGame) return;
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        auto* r = rectOf(avatars[i]);
        if (r == nullptr) continue;
        const engine::Vec2 p = r->anchoredPosition();
        float y = p.y - speed1;
        if (y < -200.0f) {
            auto* top = rectOf(lastAvatar);
            // A tile that leaves the bottom goes one step above the topmost tile. Tile 0 is
            // handled before that tile has moved in this pass, so it subtracts the move itself:
            // with the top at 400, step 150 and speed 10 it lands at 540, the top then goes to
            // 390, and the gap stays 150. For later tiles the topmost one has already moved.
            y = (top ? top->anchoredPosition().y : 0.0f) + tileStep(*avatars[i]) - (i == 0 ? speed1 : 0.0f);
            lastAvatar = avatars[i];
            playSound(0);
        }
        r->setAnchoredPosition({p.x, y});
    }
}

void ControlAvatars::showLongTimeMessage() {
    // The message may come due after an opponent was found or the screen was closed, so both are
    // checked when the timer fires.
    if (!foundPlayer && gameObject().activeInHierarchy()) setActive(longTimeMessage, true);
}

void ControlAvatars::hideLongTimeMessage() {
    setActive(longTimeMessage, false);
}

void ControlAvatars::playerDisconnected() {
    // Stops the coin count-down, which would otherwise go on to call startGame for a match without
    // an opponent.
    stopAllRoutines();
    setActive(rightCoins, false);
    setActive(leftcoins, false);
    setActive(cantPlayNowOppo, true);
    if (session) session->leaveRoom();
    endedWithOpponentGone = true;
    invoke("cancelGame", 5.0f, [this] { cancelGame(); });
}

// Looks up the labels and images that countDownCoins uses, so it must run before that routine
// starts. Their alpha goes back to 1 because the previous count-down faded them out.
void ControlAvatars::coinsAnimate() {
    oppontent = componentOf<engine::Text>(oppontentPayoutCoins);
    my = componentOf<engine::Text>(myPayoutCoins);
    center = componentOf<engine::Text>(centerPayoutCoins);
    opImage = componentOf<engine::Image>(oppontentCoinImage);
    myImage = componentOf<engine::Image>(myCoinImage);
    lc = componentOf<engine::Image>(leftcoins);
    for (engine::Graphic* g :
         {static_cast<engine::Graphic*>(my.get()), static_cast<engine::Graphic*>(oppontent.get()),
          static_cast<engine::Graphic*>(opImage.get()), static_cast<engine::Graphic*>(myImage.get())})
        setAlpha(g, 1.0f);
    const std::string stake = formatPrize(GameManager::Instance().payoutCoins);
    setText(my, stake);
    setText(oppontent, stake);
    setText(center, "0");
}

engine::Routine ControlAvatars::waitSecs(float seconds) {
    co_await engine::seconds(seconds);
}

// Moves the stakes into the pot in 50 steps. A count of 500 gives a minus of 10, so each stake
// falls 490, 480 and so on to 0 while the pot climbs 20, 40 and so on to 1000. The division is an
// integer one, so a multiple of 50 ends exactly at zero.
engine::Routine ControlAvatars::countDownCoins(int count) {
    startRoutine(waitSecs(5.0f));
    const int loops = 50;
    const float fadeStep = 0.02f;
    long long current = count;
    long long pot = 0;
    const long long minus = count / 50;
    co_await engine::seconds(2.0f);
    playSound(2);
    for (int step = 0; step < loops; ++step) {
        for (engine::Graphic* g :
             {static_cast<engine::Graphic*>(my.get()), static_cast<engine::Graphic*>(oppontent.get()),
              static_cast<engine::Graphic*>(opImage.get()), static_cast<engine::Graphic*>(myImage.get())})
            if (g) g->setAlpha(g->color.a - fadeStep);
        current -= minus;
        pot += 2 * minus;
        std::string stakes, potText;
        // The stakes keep the unit of the starting count throughout, while the pot, which grows to
        // twice that, may move up one: a count of 500 shows plain stakes, but its pot of 1000 is
        // written in thousands.
        if (count < 1000) {
            stakes = std::to_string(current);
            potText = pot > 999 ? thousands(pot) : std::to_string(pot);
        } else if (count < 1000000) {
            stakes = thousands(current);
            potText = pot > 999999 ? millions(pot) : thousands(pot);
        } else {
            stakes = millions(current);
            potText = millions(pot);
        }
        setText(my, stakes);
        setText(oppontent, stakes);
        setText(center, potText);
        if (current > 0) co_await engine::seconds(0.04f);
    }
    // A pot that ends on a whole thousand or million is rewritten without a decimal, so 1000 reads
    // "1k" and 2000000 reads "2M".
    if (pot > 999) {
        if (pot < 1000000 && pot % 1000 == 0) setText(center, std::to_string(pot / 1000) + "k");
        if (pot >= 1000000 && pot % 1000000 == 0) setText(center, std::to_string(pot / 1000000) + "M");
    }
    float a = 1.0f;
    auto* right = componentOf<engine::Image>(rightCoins);
    // 20 steps of 0.05 fade both coin pictures from 1 to 0; reset puts their alpha back for the
    // next search.
    for (int step = 0; step < 20; ++step) {
        a -= 0.05f;
        if (lc) lc->color = {1, 1, 1, a};
        setAlpha(right, a);
        co_await engine::seconds(0.01f);
    }
    startGame();
}

void ControlAvatars::startGame() {
    GameManager& gm = GameManager::Instance();
    if (session) session->setImReady(true);
    if (!gm.offlineMode)
        raiseMatchEvent(MatchEvent::CueReady, std::to_string(gm.cueIndex) + "-" + std::to_string(gm.cueTime));
    // The opponent may have left during the coin animation, which lasts several seconds.
    if (playersInRoom() < 2) playerDisconnected();
}

void ControlAvatars::cancelGame() {
    setActive(cantPlayNowOppo, false);
    setActive(matchPlayersCanvas, false);
    setBackgroundTimeout(0.0f);
}

void ControlAvatars::hideMessageBubble() {
    play(messageBubble, "HideBubble");
}

engine::Routine ControlAvatars::updateMessageBubbleText() {
    const GameManager& gm = GameManager::Instance();
    for (;;) {
        co_await engine::seconds(2.0f);
        waitingOpponentTime -= 1.0f;
        if (!gm.opponentDisconnected) showWaitingTime();
        // The loop ends once the time is used up, the opponent is back, or the opponent counts as
        // disconnected. The test follows the wait, so a return is noticed at the next round and
        // not at once.
        if (!(waitingOpponentTime > 0.0f && !opponentActive && !gm.opponentDisconnected)) co_return;
    }
}

// A pause restarts the waiting time from the full disconnect timeout and starts the routine that
// counts it down. A resume only sets opponentActive, which that routine reads to end itself, and
// hides the bubble.
void ControlAvatars::opponentPaused(bool paused) {
    if (paused) {
        waitingOpponentTime = StaticStrings::photonDisconnectTimeout;
        opponentActive = false;
        showWaitingTime();
        play(messageBubble, "ShowBubble");
        startRoutine(updateMessageBubbleText());
        return;
    }
    cancelInvoke("showLongTimeMessage");
    opponentActive = true;
    play(messageBubble, "HideBubble");
}

// Leaving is delayed by three seconds and the button hidden meanwhile, so a tap cannot queue a
// second cancel. An opponent who arrives in that time wins: cancelGameInvoke then does nothing and
// the match goes on.
void ControlAvatars::cancelMatching() {
    setActive(cancelGameButton, false);
    invoke("cancelGameInvoke", 3.0f, [this] { cancelGameInvoke(); });
}

void ControlAvatars::cancelGameInvoke() {
    if (foundPlayer || playersInRoom() > 1) return;
    if (session) session->leaveRoom();
    setActive(matchPlayersCanvas, false);
    setBackgroundTimeout(0.0f);
    if (session) session->setImReady(false);
}

void ControlAvatars::onApplicationPause(bool paused) {
    raiseMatchEvent(paused ? MatchEvent::MatchingPaused : MatchEvent::MatchingResumed, std::int32_t{1});
    // Flushed at once because a paused app may not get another frame in which to send the event.
    if (auto* room = GameManager::Instance().matchRoom) room->flush();
}

void ControlAvatars::showWaitingTime() {
    if (auto* t = componentOf<engine::Text>(messageBubbleText))
        t->text =
            StaticStrings::waitingForOpponent + " " + std::to_string(static_cast<int>(waitingOpponentTime));
}

void ControlAvatars::playSound(std::size_t index) {
    if (index < audioSources.size() && audioSources[index]) audioSources[index]->play();
}

void ControlAvatars::play(const ObjectRef& object, const char* clip) {
    if (auto* a = componentOf<engine::Animator>(object)) a->play(clip);
}

void ControlAvatars::setBackgroundTimeout(float seconds) {
    if (auto* room = GameManager::Instance().matchRoom) room->setBackgroundTimeout(seconds);
}

// Without a session the count is 0, which the checks for fewer than two players treat as an
// opponent who has gone.
std::size_t ControlAvatars::playersInRoom() const {
    return session ? session->playerCount() : 0;
}

}  // namespace game
