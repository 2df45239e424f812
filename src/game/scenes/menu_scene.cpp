#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "game/art/game_art.h"
#include "game/art/game_sounds.h"
#include "game/menu/init_menu_script.h"
#include "game/menu/selected_tablu_button_clicked.h"
#include "game/scenes/menu/coins_dialog_builder.h"
#include "game/scenes/menu/matching_builder.h"
#include "game/scenes/menu/menu_canvas_builder.h"
#include "game/scenes/menu/shop_builder.h"
#include "game/scenes/menu/tables_builder.h"
#include "game/scenes/scene_objects.h"
#include "game/scenes/screen_scenes.h"

namespace game {

using engine::GameObject;

void buildMenuScene(engine::Scene& s, const ScreenServices& services) {
    registerGameArt();
    registerGameSounds();
    GameObject& cam = scenes::make(s, "Main Camera", {0, 0, -10});
    cam.addComponent<engine::Camera>();

    // The parts, in the order they are drawn: the menu, the table list over it, the dialog over both,
    // the matching screen (a canvas of its own) over everything.
    const scenes::MenuCanvasParts menu = scenes::buildMenuCanvas(s);
    const scenes::TablesParts tables = scenes::buildTables(s, menu.root);
    engine::Button& openShop = scenes::labelButton(s, "Shop", menu.root, {1, 1}, {-110, -70}, {180, 70},
                                                   "button_yellow", "Shop", 32);
    const scenes::ShopParts shop = scenes::buildShop(s, menu.root, services.shop);
    const scenes::CoinsDialogParts dialog = scenes::buildCoinsDialog(s, menu.root);
    const scenes::MatchingParts matching = scenes::buildMatching(s, services.session);
    tables.tablesCanvas.setActive(false);
    shop.shopCanvas.setActive(false);

    GameObject& menuObject = s.createObject("InitMenu");
    auto& m = menuObject.addComponent<InitMenuScript>();
    m.session = services.session;
    m.playerName = &menu.playerName;
    m.playerAvatar = &menu.playerAvatar;
    m.matchPlayer = &matching.canvas;
    m.backButtonMatchPlayers = &matching.backButton;
    m.MatchPlayersCanvas = &matching.canvas;
    m.menuCanvas = &menu.menuCanvas;
    m.tablesCanvas = &tables.tablesCanvas;
    m.gameTitle = &menu.title;
    m.coinsText = &menu.coinsText;
    m.dialog = &dialog.dialog;
    m.coinsTextShop = &shop.coinsText;
    m.coinsTab = &shop.coinsTab;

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
    openShop.addListener([canvas = engine::Ref<GameObject>(&shop.shopCanvas)] {
        if (canvas) canvas->setActive(true);
    });
    shop.back.addListener([canvas = engine::Ref<GameObject>(&shop.shopCanvas)] {
        if (canvas) canvas->setActive(false);
    });
}

void registerScreenScenes(engine::SceneManager& scenes, ScreenServices services) {
    scenes.registerScene("Menu", [services](engine::Scene& s) { buildMenuScene(s, services); });
    scenes.registerScene("WinnerScene", [services](engine::Scene& s) { buildWinnerScene(s, services); });
}

}  // namespace game
