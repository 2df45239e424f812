// WinnerControllerScript: the quick-chat panel of the table (isGameScene) and, in "WinnerScene", the
// winner screen's chat and rematch handshake. It lays out the phrase buttons (the basic phrases and
// those of the owned packs), sends a tapped phrase to the other device (193) and shows it in the own
// bubble, and shows the opponent's phrases, leave (194) and rematch request (195) in the opponent's
// bubble. On the table each bubble hides again 6 s after its last phrase. On the winner screen it also
// shows both players, pays the pot to the winner, shows the prize, shares the result on the social
// network for a reward and leaves for the menu. Main thread only; the share answer arrives from the
// social network's poll.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/match/match_room.h"

namespace engine {
class GameObject;
class Prefs;
class Image;
class Text;
class AudioSource;
}  // namespace engine

namespace brimvale::platform {
class SocialNetwork;
struct ShareResult;
}  // namespace brimvale::platform

namespace game {

class MatchSession;

class WinnerControllerScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> myObject;
    engine::Ref<engine::GameObject> opponentObject;
    engine::Ref<engine::GameObject> shareButton;
    bool isGameScene = false;
    engine::Ref<engine::Image> myImage;
    engine::Ref<engine::Image> oppoImage;
    engine::Ref<engine::Text> myName;
    engine::Ref<engine::Text> oppoText;
    engine::Ref<engine::GameObject> myMessageBubble;
    engine::Ref<engine::GameObject> oppoMessageBubble;
    engine::Ref<engine::GameObject> rematchButton;
    bool rematchRequest = false;
    bool sentRematch = false;
    engine::Ref<engine::GameObject> ChatMessagesList;
    engine::Ref<engine::GameObject> ChatMessageButtonTemplate;
    engine::Ref<engine::GameObject> ChatMessagesObject;
    engine::Ref<engine::GameObject> prizeText;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    engine::Ref<engine::GameObject> reardShareText;
    bool messageDialogVisible = false;

    // Given by the scene builder (any may be null): the session manager that pays the pot and leaves
    // the room, the social network the result is shared on, and the stored preferences.
    MatchSession* session = nullptr;
    brimvale::platform::SocialNetwork* social = nullptr;
    engine::Prefs* prefs = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void sendMessageButton();
    void SendMessageEvent(const std::string& text);
    void sendRematchRequest();
    void loadMenuScene();
    void share();
    void ShareCallback(const brimvale::platform::ShareResult& result);
    void hideMyMessageBubble();
    void hideOppoMessageBubble();
    void removeOnEventCall();
    void OnEvent(MatchEvent eventcode, const MatchPayload& content, int senderid);

    // The phrases of the buttons, in the order they were laid out.
    const std::vector<std::string>& phrases() const { return phrases_; }

private:
    void openRematchTable();
    void addButton(const std::string& phrase);
    void showBubble(const engine::Ref<engine::GameObject>& bubble, const std::string& text);
    void playDialog(const char* clip);
    bool loggedInWithFacebook() const;

    MatchRoom::Subscription handler_;
    std::vector<std::string> phrases_;
};

}  // namespace game
