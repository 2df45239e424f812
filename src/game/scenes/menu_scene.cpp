/*
 * Assembles the main menu from its part builders and connects them. buildMenuScene first builds
 * the parts, then gives one InitMenuScript pointers to the objects it works on, and adds the
 * button listeners last. Most listeners call that script; closing the practice dialog, the name
 * dialog or the shop only hides an object. registerScreenScenes stores the builders under their
 * scene names, so the building itself happens later, when the scene manager calls them.
 */
#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "game/art/game_art.h"
#include "game/art/game_sounds.h"
#include "game/menu/init_menu_script.h"
#include "game/menu/invite_reward_text_script.h"
#include "game/menu/selected_tablu_button_clicked.h"
#include "game/scenes/ads/ad_objects_builder.h"
#include "game/scenes/menu/change_name_dialog_builder.h"
#include "game/scenes/menu/coins_dialog_builder.h"
#include "game/scenes/menu/friends_builder.h"
#include "game/scenes/menu/matching_builder.h"
#include "game/scenes/menu/menu_canvas_builder.h"
#include "game/scenes/menu/practice_dialog_builder.h"
#include "game/scenes/menu/shop_builder.h"
#include "game/scenes/menu/tables_builder.h"
#include "game/scenes/scene_objects.h"
#include "game/scenes/screen_scenes.h"

namespace game {

using engine::GameObject;

void buildMenuScene(engine::Scene& s, const ScreenServices& services) {
    // Must come before the part builders: they look pictures up by name at once, and a name that
    // is not registered yet gives a null picture.
    registerGameArt();
    registerGameSounds();
    GameObject& cam = scenes::make(s, "Main Camera", {0, 0, -10});
    cam.addComponent<engine::Camera>();

    // The parts, in the order they are drawn: the menu, the table list over it, the dialogs over both,
    // the matching screen (a canvas of its own) over everything.
    const scenes::MenuCanvasParts menu = scenes::buildMenuCanvas(s);
    const scenes::TablesParts tables = scenes::buildTables(s, menu.root);
    engine::Button& openShop = scenes::labelButton(s, "Shop", menu.menuCanvas, {1, 1}, {-134, 150}, {240, 64},
                                                   "button_yellow", "Shop", 32);
    const scenes::ShopParts shop = scenes::buildShop(s, menu.root, services.shop);
    const scenes::CoinsDialogParts dialog = scenes::buildCoinsDialog(s, menu.root);
    const scenes::ChangeNameDialogParts changeName = scenes::buildChangeNameDialog(s, menu.root);
    const scenes::PracticeDialogParts practice = scenes::buildPracticeDialog(s, menu.root);
    const scenes::MatchingParts matching = scenes::buildMatching(s, services.session);
    // Comes after buildMatching because it needs the matching canvas.
    const scenes::FriendsParts friends = scenes::buildFriends(s, menu.root, menu.menuCanvas, matching.canvas);
    tables.tablesCanvas.setActive(false);
    shop.shopCanvas.setActive(false);

    GameObject& menuObject = s.createObject("InitMenu");
    auto& m = menuObject.addComponent<InitMenuScript>();
    m.session = services.session;
    m.playerName = &menu.playerName;
    m.playerAvatar = &menu.playerAvatar;
    // matchPlayer and MatchPlayersCanvas point to the same canvas, so a change made through one
    // shows through the other.
    m.matchPlayer = &matching.canvas;
    m.backButtonMatchPlayers = &matching.backButton;
    m.MatchPlayersCanvas = &matching.canvas;
    m.menuCanvas = &menu.menuCanvas;
    m.tablesCanvas = &tables.tablesCanvas;
    m.gameTitle = &menu.title;
    m.coinsText = &menu.coinsText;
    m.dialog = &dialog.dialog;
    m.videoRewardText = &menu.videoRewardText;
    m.changeDialog = &changeName.dialog;
    m.inputNewName = &changeName.input;
    m.tooShortText = &changeName.tooShort;
    m.practiceDialog = &practice.dialog;
    menu.inviteText.addComponent<InviteRewardTextScript>();
    m.rewardedVideos = services.ads.rewardedVideos;
    scenes::buildAdObjects(s, services.ads);
    m.fbFriendsMenu = &friends.friendsCanvas;
    m.coinsTextShop = &shop.coinsText;
    m.coinsTab = &shop.coinsTab;

    // Each listener that calls the script copies this Ref and tests it first, rather than holding
    // the local `m` by reference.
    const engine::Ref<InitMenuScript> ref(&m);
    menu.playOnline.addListener([ref] {
        if (ref) ref->showSelectTableScene(false);
    });
    menu.playOffline.addListener([ref] {
        if (ref) ref->playOffline();
    });
    tables.back.addListener([ref] {
        if (ref) ref->backToMenuFromTableSelect();
    });
    menu.practice.addListener([ref] {
        if (ref) ref->showPracticeDialog();
    });
    // Levels count from 1 and the array from 0: levels[0] starts level 1 and levels[2] level 3.
    // `level` is captured by value so that each listener keeps its own number; a reference would
    // dangle once the loop ends.
    for (int level = 1; level <= 3; ++level)
        practice.levels[level - 1]->addListener([ref, level] {
            if (ref) ref->playPractice(level);
        });
    // Holds the dialog itself, so closing it does not go through InitMenuScript.
    practice.close.addListener([dialog = engine::Ref<GameObject>(&practice.dialog)] {
        if (dialog) dialog->setActive(false);
    });
    menu.changeName.addListener([ref] {
        if (ref) ref->showChangeDialog();
    });
    changeName.confirm.addListener([ref] {
        if (ref) ref->changeUserName();
    });
    changeName.close.addListener([dialog = engine::Ref<GameObject>(&changeName.dialog)] {
        if (dialog) dialog->setActive(false);
    });
    menu.switchUser.addListener([ref] {
        if (ref) ref->switchUser();
    });
    menu.video.addListener([ref] {
        if (ref) ref->ShowRewardedAd();
    });
    menu.invite.addListener([ref] {
        if (ref) ref->showFacebookFriends();
    });
    // The canvas and the script are tested separately, so the shop can open even without the
    // script.
    openShop.addListener([ref, canvas = engine::Ref<GameObject>(&shop.shopCanvas)] {
        if (canvas) canvas->setActive(true);
        if (ref) ref->showAdStore();
    });
    // Opening the shop did not hide the menu canvas here, so going back only has to hide the shop
    // lying over it.
    shop.back.addListener([canvas = engine::Ref<GameObject>(&shop.shopCanvas)] {
        if (canvas) canvas->setActive(false);
    });
}

void registerScreenScenes(engine::SceneManager& scenes, ScreenServices services) {
    // `services` is captured by value because the builder runs after this function has returned.
    // The objects its pointers name must still outlive the scenes.
    scenes.registerScene("Menu", [services](engine::Scene& s) { buildMenuScene(s, services); });
    scenes.registerScene("WinnerScene", [services](engine::Scene& s) { buildWinnerScene(s, services); });
}

}  // namespace game
