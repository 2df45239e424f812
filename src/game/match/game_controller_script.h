// GameControllerScript: the table's head-up display — both players' names and avatars, the two turn
// clocks with their warning tick and time-out, and the one message bubble (showMessage keeps at least
// 6 s between two messages). Registered as GameManager.gameControllerScript by CueController.
// A scene component; main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Animator;
class Text;
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class CueController;
class ShotPowerScript;

class GameControllerScript : public engine::Component {
public:
    engine::Ref<engine::Image> imageClock1;
    engine::Ref<engine::Image> imageClock2;
    engine::Ref<engine::Animator> messageBubble;
    engine::Ref<engine::Text> messageBubbleText;
    int currentImage = 1;
    float playerTime = 0.0f;
    engine::Ref<engine::GameObject> cueController;
    engine::Ref<CueController> cueControllerScript;
    engine::Ref<engine::GameObject> shotPowerObject;
    engine::Ref<ShotPowerScript> shotPowerScript;
    // No message has been shown yet: the first one shows at once.
    float messageTime = -1000.0f;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    bool timeSoundsStarted = false;
    int loopCount = 0;
    float waitingOpponentTime = 0.0f;

    void start() override;
    void update() override;

    void showMessage(const std::string& message);
    engine::Routine showMessageWithDelay(std::string message, float delayTime);
    void hideBubble();
    engine::Routine updateMessageBubbleText();
    void resetTimers(int currentTimer, bool showMessageBool);
    void stopSound();
    void updateClock();

private:
    void showNow(const std::string& message);
    float now() const;
};

}  // namespace game
