/*
 * Assembles the winner scene: art and sounds are registered, the camera and the screen are built,
 * and a controller is given the services and the screen's parts. From then on a button press runs
 * through its listener into a method of that controller.
 */
#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/art/game_art.h"
#include "game/art/game_sounds.h"
#include "game/match/winner_controller_script.h"
#include "game/scenes/scene_objects.h"
#include "game/scenes/screen_scenes.h"
#include "game/scenes/winner/winner_screen_builder.h"

namespace game {

using engine::GameObject;

void buildWinnerScene(engine::Scene& s, const ScreenServices& services) {
    registerGameArt();
    registerGameSounds();
    GameObject& cam = scenes::make(s, "Main Camera", {0, 0, -10});
    cam.addComponent<engine::Camera>();

    const scenes::WinnerScreenParts screen = scenes::buildWinnerScreen(s);

    GameObject& controller = s.createObject("WinnerController", &screen.canvas);
    scenes::sound(controller, "win");
    scenes::sound(controller, "lose");
    auto& w = controller.addComponent<WinnerControllerScript>();
    w.session = services.session;
    w.social = services.social;
    w.prefs = services.prefs;
    // The panel members are references, so these addresses are those of the scene's objects and
    // stay good after the local screen is gone.
    w.myObject = &screen.my.panel;
    w.opponentObject = &screen.opponent.panel;
    w.shareButton = &screen.share.gameObject();
    w.myImage = screen.my.avatar.getComponent<engine::Image>();
    w.oppoImage = screen.opponent.avatar.getComponent<engine::Image>();
    w.myName = screen.my.name.getComponent<engine::Text>();
    w.oppoText = screen.opponent.name.getComponent<engine::Text>();
    w.myMessageBubble = &screen.myBubble;
    w.oppoMessageBubble = &screen.oppoBubble;
    w.rematchButton = &screen.rematch.gameObject();
    w.ChatMessagesList = &screen.chatDialog.list;
    w.ChatMessageButtonTemplate = &screen.chatDialog.phraseTemplate;
    w.ChatMessagesObject = &screen.chatDialog.dialog;
    w.prizeText = &screen.prizeText;
    w.reardShareText = &screen.shareReward;

    // Each listener copies this Ref and tests it before use, so a press that comes after the
    // controller is destroyed does nothing. Capturing w itself would leave a dangling reference.
    const engine::Ref<WinnerControllerScript> ref(&w);
    screen.rematch.addListener([ref] {
        if (ref) ref->sendRematchRequest();
    });
    screen.menu.addListener([ref] {
        if (ref) ref->loadMenuScene();
    });
    screen.share.addListener([ref] {
        if (ref) ref->share();
    });
    screen.chat.addListener([ref] {
        if (ref) ref->sendMessageButton();
    });
}

}  // namespace game
