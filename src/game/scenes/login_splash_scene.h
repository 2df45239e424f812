// The online session's start scene, built in code: "LoginSplash" (the session manager, the login
// dialogs' component, the connection-lost dialog, the login canvas with its guest, e-mail and social
// buttons, the e-mail login, registration and password-reset dialogs (builders in scenes/login_splash/),
// and the splash canvas). registerOnlineScenes adds it and registers the screens around the table
// ("Menu", "WinnerScene") again with the session manager behind them; call it after
// registerTableScenes. Main thread, at start-up.
#pragma once

#include "game/online/online_services.h"

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace game {

void buildLoginSplashScene(engine::Scene& scene, const OnlineServices& services);
void registerOnlineScenes(engine::SceneManager& scenes, OnlineServices services);

}  // namespace game
