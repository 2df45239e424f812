// ControlAvatars: the matching screen. While an opponent is searched a reel of random avatars scrolls;
// once the session manager knows the opponent (foundPlayer) the reel slows, slips the opponent's
// picture in and stops on it; the versus animation plays and both stakes flow into the pot, after
// which this device declares itself ready (event 199). It also ends the screen when the opponent is
// rejected, never comes, pauses (the bubble's count-down) or leaves. Registers itself as
// GameManager.controlAvatars; the session manager calls hideLongTimeMessage, playerDisconnected,
// hideMessageBubble and opponentPaused from its notifications. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/core/game_manager.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace game {

class MatchSession;

class ControlAvatars : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef avatarTemplate;
    std::vector<SpriteRef> sprites;
    std::vector<ObjectRef> avatars;
    ObjectRef lastAvatar;
    SpriteRef restoreSprite;
    int addAvatars = 10;
    bool foundPlayer = false;
    bool playerRejected = false;
    float speed = 0.0f;
    float speed1 = 0.0f;
    bool foundCancel = false;
    SpriteRef prite;
    ObjectRef OpponentAvatar;
    engine::Ref<engine::Text> opponentNameText;
    SpriteRef noAvatarSprite;
    ObjectRef cancelGameButton;
    ObjectRef menuCanvas;
    ObjectRef titleCanvas;
    ObjectRef matchPlayersCanvas;
    ObjectRef AvatarFrameMy;
    ObjectRef AvatarFrameOpponent;
    ObjectRef vsText;
    ObjectRef centerCoins;
    ObjectRef leftcoins;
    ObjectRef rightCoins;
    ObjectRef oppontentCoinImage;
    ObjectRef myCoinImage;
    ObjectRef oppontentPayoutCoins;
    ObjectRef myPayoutCoins;
    ObjectRef centerPayoutCoins;
    float rightCoinsPos = 500.0f;
    float leftCoinsPos = -500.0f;
    float centerCoinsPos = -550.0f;
    float avatrLeftPos = -500.0f;
    float avatarRightPos = 500.0f;
    float vsTextpos = 0.0f;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    ObjectRef cantPlayNowOppo;
    ObjectRef longTimeMessage;
    float waitingOpponentTime = 0.0f;
    ObjectRef messageBubbleText;
    ObjectRef messageBubble;
    bool opponentActive = true;
    bool changedAvatar = false;
    bool startedGame = false;
    engine::Ref<engine::Text> oppontent;
    engine::Ref<engine::Text> my;
    engine::Ref<engine::Text> center;
    engine::Ref<engine::Image> opImage;
    engine::Ref<engine::Image> myImage;
    engine::Ref<engine::Image> lc;
    // The can't-play-now ending has run (the opponent left, was rejected or the room emptied).
    bool endedWithOpponentGone = false;

    // Given by the scene builder: the session manager the screen reaches the room through.
    MatchSession* session = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;

    void reset();
    void showLongTimeMessage();
    void hideLongTimeMessage();
    void playerDisconnected();
    void coinsAnimate();
    engine::Routine countDownCoins(int count);
    engine::Routine waitSecs(float seconds);
    void cancelGame();
    void startGame();
    void hideMessageBubble();
    engine::Routine updateMessageBubbleText();
    void cancelMatching();
    void cancelGameInvoke();
    void test() {}
    // The session manager's handler of events 141 (true) and 142 (false) while matching is shown.
    void opponentPaused(bool paused);

private:
    void runReel();
    void showWaitingTime();
    void playSound(std::size_t index);
    void play(const ObjectRef& object, const char* clip);
    void setBackgroundTimeout(float seconds);
    std::size_t playersInRoom() const;
    float tileStep(const engine::GameObject& tile) const;
};

}  // namespace game
