// The screens around the table, built in code: "Menu" (main menu, table list, not-enough-coins
// dialog and the matching screen) and "WinnerScene". registerScreenScenes adds both builders to the
// scene manager with the services their components need. Called on the main thread by the program at
// start-up; a scene is built while it loads, never from a component's callback. Builders follow the
// pattern of game_scene.h, with their parts under scenes/menu/ and scenes/winner/.
#pragma once

#include "game/ads/ad_services.h"

namespace engine {
class Prefs;
class Scene;
class SceneManager;
}  // namespace engine

namespace brimvale::platform {
class SocialNetwork;
}

namespace game {

class MatchSession;
class ShopSession;

// Given by the program, which owns them and keeps them alive longer than the engine. Any may be
// null: without a session the online entries only log; without a social network or preferences
// the share button stays hidden.
struct ScreenServices {
    MatchSession* session = nullptr;
    brimvale::platform::SocialNetwork* social = nullptr;
    engine::Prefs* prefs = nullptr;
    AdServices ads = {};  // the menu builds the advertising objects with these
    ShopSession* shop = nullptr;  // without it the shop's cards change only on screen
};

void buildMenuScene(engine::Scene& scene, const ScreenServices& services = {});
void buildWinnerScene(engine::Scene& scene, const ScreenServices& services = {});
void registerScreenScenes(engine::SceneManager& scenes, ScreenServices services = {});

}  // namespace game
