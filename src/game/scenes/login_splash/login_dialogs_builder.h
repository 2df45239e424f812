// The start scene's login canvas and its three dialogs: the e-mail login, the registration and the
// password reset, each on a canvas of its own above the login canvas, hidden until opened. Their
// controls are wired by buildLoginSplashScene to the session manager and the login component.
// Called on the main thread while "LoginSplash" is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace game::scenes {

struct LoginCanvasParts {
    engine::GameObject& canvas;
    engine::Button& guest;
    engine::Button& email;
    engine::Button& social;  // the object "FbLoginButton"
};
LoginCanvasParts buildLoginCanvas(engine::Scene& s);

struct EmailLoginDialogParts {
    engine::GameObject& dialog;
    engine::GameObject& email;
    engine::GameObject& password;
    engine::GameObject& invalidNote;  // the wrong-credentials note
    engine::Button& login;
    engine::Button& toRegister;
    engine::Button& forgotPassword;
    engine::Button& close;
};
EmailLoginDialogParts buildEmailLoginDialog(engine::Scene& s);

struct RegisterDialogParts {
    engine::GameObject& dialog;
    engine::GameObject& email;
    engine::GameObject& password;
    engine::GameObject& nickname;
    engine::GameObject& invalidNote;
    engine::Button& submit;
    engine::Button& close;
};
RegisterDialogParts buildRegisterDialog(engine::Scene& s);

struct ResetPasswordDialogParts {
    engine::GameObject& dialog;
    engine::GameObject& email;
    engine::GameObject& informationNote;
    engine::Button& send;
    engine::Button& close;
};
ResetPasswordDialogParts buildResetPasswordDialog(engine::Scene& s);

}  // namespace game::scenes
