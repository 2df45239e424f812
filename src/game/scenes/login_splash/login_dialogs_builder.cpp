/*
 * Lays out the start scene's login canvas and the three dialogs that open over it. Each dialog
 * comes from dialogCanvas, which makes a canvas holding one titled panel; the dialog's builder
 * then places inputs, a note and buttons on that panel. The returned structs hold references to
 * the controls, and no listeners are attached here. All four canvases are handed back inactive, so
 * something else has to show them.
 */
#include "game/scenes/login_splash/login_dialogs_builder.h"

#include "engine/ui/canvas.h"
#include "game/scenes/login_splash/login_widgets.h"

namespace game::scenes {

using Content = engine::InputField::ContentType;

namespace {

// Makes the frame of a dialog: canvas, panel and title. The title follows the panel's height, 56
// units below its top edge: a panel 600 high puts it at y = 244, one 460 high at y = 174.
engine::GameObject& dialogCanvas(engine::Scene& s, const std::string& name, const std::string& title,
                                 engine::Vec2 panelSize) {
    engine::GameObject& c = loginCanvasObject(s, name);
    // Order 5 lifts the dialogs over the login canvas, which keeps its default, and leaves them
    // below the connection-lost dialog at 10.
    c.getComponent<engine::Canvas>()->sortingOrder = 5;
    engine::GameObject& panel = dialogPanel(s, c, panelSize);
    loginLabel(s, panel, "Title", title, {0, panelSize.y / 2 - 56}, {600, 64}, 44);
    c.setActive(false);
    return c;
}

// Finds the panel by position: dialogCanvas gives the canvas a single child and hangs the title
// under the panel. An object added to the canvas before the panel would be returned in its place,
// and a canvas with no children must not be passed.
engine::GameObject& panelOf(engine::GameObject& dialog) {
    return *dialog.children().front();
}

}  // namespace

LoginCanvasParts buildLoginCanvas(engine::Scene& s) {
    engine::GameObject& c = loginCanvasObject(s, "LoginCanvas");
    loginLabel(s, c, "Title", "Brimvale", {0, 200}, {800, 100}, 64);
    auto& guest = loginButton(s, c, "GuestButton", "Play as guest", {0, 40}, {420, 72});
    auto& email = loginButton(s, c, "EmailLoginButton", "Log in with e-mail", {0, -50}, {420, 72});
    auto& social = loginButton(s, c, "FbLoginButton", "Log in with Facebook", {0, -140}, {420, 72});
    // Inactive like the dialogs, although it is the scene's main canvas: the start script is given
    // a pointer to it.
    c.setActive(false);
    return {c, guest, email, social};
}

EmailLoginDialogParts buildEmailLoginDialog(engine::Scene& s) {
    engine::GameObject& d = dialogCanvas(s, "IdLoginDialog", "Log in", {760, 600});
    engine::GameObject& p = panelOf(d);
    auto& email = loginInput(s, p, "LoginEmail", "E-mail", {0, 150}, Content::Email);
    auto& password = loginInput(s, p, "LoginPassword", "Password", {0, 70}, Content::Password);
    auto& note = dialogNote(s, p, "LoginInvalidEmailorPassword", "Wrong e-mail or password", {0, 10});
    auto& login = loginButton(s, p, "LoginButton", "Log in", {0, -60});
    // The two buttons share a row: 320 wide and centred at -180 and 180, they cover -340 to -20
    // and 20 to 340, which leaves a gap of 40 and fits the panel's half width of 380.
    auto& reg = loginButton(s, p, "ShowRegisterButton", "Register", {-180, -150}, {320, 64});
    auto& forgot = loginButton(s, p, "ForgotPasswordButton", "Forgot password?", {180, -150}, {320, 64});
    auto& close = loginButton(s, p, "CloseButton", "Close", {0, -240}, {240, 56});
    // The order has to follow the struct's fields. Neighbours of one type, such as the e-mail and
    // password inputs, could be swapped without a compile error.
    return {d, email, password, note, login, reg, forgot, close};
}

RegisterDialogParts buildRegisterDialog(engine::Scene& s) {
    engine::GameObject& d = dialogCanvas(s, "IdRegisterDialog", "Register", {760, 600});
    engine::GameObject& p = panelOf(d);
    auto& email = loginInput(s, p, "RegisterEmail", "E-mail", {0, 170}, Content::Email);
    // The length is stated in the placeholder alone; the limit that loginInput sets on the field
    // is a maximum.
    auto& password =
        loginInput(s, p, "RegisterPassword", "Password (6 characters or more)", {0, 95}, Content::Password);
    auto& nickname = loginInput(s, p, "RegisterNickname", "Nickname", {0, 20});
    auto& note = dialogNote(s, p, "RegisterInvalidInput", "", {0, -40});
    auto& submit = loginButton(s, p, "RegisterButton", "Register", {0, -115});
    auto& close = loginButton(s, p, "CloseButton", "Close", {0, -215}, {240, 56});
    return {d, email, password, nickname, note, submit, close};
}

ResetPasswordDialogParts buildResetPasswordDialog(engine::Scene& s) {
    // This panel is lower than the other two, 460 against 600, so its rows have their own offsets:
    // the close button, 56 high at y = -150, ends at -178, above the panel's bottom edge at -230.
    engine::GameObject& d = dialogCanvas(s, "ForgetPasswordDialog", "Reset password", {760, 460});
    engine::GameObject& p = panelOf(d);
    auto& email = loginInput(s, p, "ResetPasswordEmail", "E-mail", {0, 90}, Content::Email);
    auto& note = dialogNote(s, p, "ResetPasswordInformationText", "", {0, 25});
    auto& send = loginButton(s, p, "SendButton", "Send", {0, -55});
    auto& close = loginButton(s, p, "CloseButton", "Close", {0, -150}, {240, 56});
    return {d, email, note, send, close};
}

}  // namespace game::scenes
