// The online session's scenes, built in code: "LoginSplash" (the start scene: the session manager,
// the login dialogs' component, the connection-lost dialog, the login canvas with its guest, e-mail
// and social buttons, the e-mail login, registration and password-reset dialogs (builders in
// scenes/login_splash/), and the splash canvas) and "Menu" (the player's name, picture and coins until the
// main menu is built). registerOnlineScenes adds both; call it after registerTableScenes so that this "Menu"
// replaces the table's plain one. Main thread, at start-up.
#pragma once

#include "game/online/online_services.h"

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

void buildLoginSplashScene(engine::Scene& scene, const OnlineServices& services);
void buildSessionMenuScene(engine::Scene& scene);
void registerOnlineScenes(engine::SceneManager& scenes, OnlineServices services);

}  // namespace game
