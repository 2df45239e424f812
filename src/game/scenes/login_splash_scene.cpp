/*
 * Builds the start scene, from which the player logs in, and registers it together with the
 * screens around the table. The session manager, the login component and the start script are
 * separate components that work on the same canvases and inputs: the scene creates the objects
 * once and gives each component pointers to those it uses. Buttons that submit a form call the
 * session manager, while those that open or close a dialog call the login component. The store
 * controller and the ad objects are built only if none is alive yet, since they outlast the scene.
 */
#include "game/scenes/login_splash_scene.h"

#include <string>

#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/menu/iap_controller.h"
#include "game/online/connection_lost_controller.h"
#include "game/online/facebook_manager.h"
#include "game/online/play_fab_manager.h"
#include "game/online/shop_session.h"
#include "game/online/start_script_controller.h"
#include "game/scenes/ads/ad_objects_builder.h"
#include "game/scenes/login_splash/login_dialogs_builder.h"
#include "game/scenes/screen_scenes.h"

namespace game {

using engine::GameObject;
using engine::Vec2;

namespace {

// A canvas made without a parent is a root object and covers the whole screen; the splash canvas
// below is made this way.
GameObject& canvas(engine::Scene& s, const std::string& name, GameObject* parent = nullptr) {
    GameObject& c = s.createObject(name, parent);
    c.addComponent<engine::RectTransform>().stretch();
    c.addComponent<engine::Canvas>();
    return c;
}

// The position is measured from the centre of the parent, with y pointing up: {0, 60} lies 60
// units above the middle.
engine::Text& label(engine::Scene& s, GameObject& parent, const std::string& name, const std::string& text,
                    Vec2 position, Vec2 size, float fontSize) {
    GameObject& o = s.createObject(name, &parent);
    o.addComponent<engine::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto& t = o.addComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    return t;
}

// The size is fixed at 360 by 72, and the label repeats it; change both together.
engine::Button& button(engine::Scene& s, GameObject& parent, const std::string& name, const std::string& text,
                       Vec2 position) {
    GameObject& o = s.createObject(name, &parent);
    o.addComponent<engine::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, position, {360, 72});
    auto& background = o.addComponent<engine::Image>();
    background.color = {0.16f, 0.42f, 0.27f, 1.0f};
    auto& b = o.addComponent<engine::Button>();
    label(s, o, "Text", text, {0, 0}, {360, 72}, 30);
    return b;
}

}  // namespace

// Objects come first, then the pointers between them, then the click listeners. The wiring has to
// stay below the dialog builders, because it takes addresses of what they return.
void buildLoginSplashScene(engine::Scene& s, const OnlineServices& services) {
    // The session manager comes first: the login component's automatic login needs it awake.
    GameObject& sessionObject = s.createObject("PlayFabManager");
    auto& session = sessionObject.addComponent<PlayFabManager>(services);
    // The store's controller lives for the whole run: a later return to this scene keeps the first one.
    if (!GameManager::Instance().IAPControl) {
        auto& iap = s.createObject("IAPController").addComponent<IAPController>();
        iap.store = services.store;
        // The controller keeps a plain pointer and outlives this scene, so the object behind
        // currentShopSession() has to live at least as long.
        iap.session = &currentShopSession();
    }
    GameObject& facebookObject = s.createObject("FacebookManager");
    auto& logins = facebookObject.addComponent<FacebookManager>();
    // The login component gets its services one by one, unlike the session manager, which takes
    // the whole struct when it is created.
    logins.prefs = services.prefs;
    logins.social = services.social;
    logins.downloadImage = services.downloadImage;

    // The ads live from the start of the run: the first interstitial and the house-ad data load while
    // the player logs in.
    scenes::buildAdObjects(s, services.ads);

    GameObject& lostObject = s.createObject("ConnectionLost");
    auto& lost = lostObject.addComponent<ConnectionLostController>();
    lost.networkReachable = services.networkReachable;
    // Only a scene's root objects are drawn as canvases: the dialog's object is the canvas, above every
    // other; its content is the child shown and hidden by the controller.
    lostObject.addComponent<engine::RectTransform>().stretch();
    // Order 10 puts the dialog over the login dialogs at 5. The house ad's canvas, at 30, still
    // lies above it.
    lostObject.addComponent<engine::Canvas>().sortingOrder = 10;
    GameObject& lostCanvas = s.createObject("ConnectionLostCanvas", &lostObject);
    lostCanvas.addComponent<engine::RectTransform>().stretch();
    lostCanvas.addComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.75f};
    label(s, lostCanvas, "Message", "Connection lost", {0, 60}, {800, 80}, 40);
    auto& quit = button(s, lostCanvas, "QuitButton", "Quit", {0, -60});
    // The child is switched off and not `lostObject`, which carries the controller and has to stay
    // active to be able to show the dialog.
    lostCanvas.setActive(false);
    lost.canvas = &lostCanvas;

    GameObject& cam = s.createObject("Main Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<engine::Camera>();

    // The returned structs hold references to objects owned by the scene, so the structs may end
    // with this function while the objects stay.
    scenes::LoginCanvasParts login = scenes::buildLoginCanvas(s);
    GameObject& loginCanvas = login.canvas;
    scenes::EmailLoginDialogParts emailDialog = scenes::buildEmailLoginDialog(s);
    scenes::RegisterDialogParts registerDialog = scenes::buildRegisterDialog(s);
    scenes::ResetPasswordDialogParts resetDialog = scenes::buildResetPasswordDialog(s);

    GameObject& splashCanvas = canvas(s, "SplashCanvas");
    label(s, splashCanvas, "Title", "Brimvale", {0, 60}, {800, 100}, 64);
    label(s, splashCanvas, "Loading", "Loading...", {0, -60}, {600, 60}, 30);
    // The splash starts hidden, as the login canvas does, so right after the build neither is
    // visible. The start script, the login component and the session manager all hold a pointer to
    // it.
    splashCanvas.setActive(false);

    // The session manager reads the dialogs' inputs and shows their notes; its "login canvas" and
    // "registration canvas" are the dialogs it hides after a successful login or registration.
    session.splashCanvas = &splashCanvas;
    session.loginCanvas = &emailDialog.dialog;
    // These are the same input objects that the login component receives below: what it clears is
    // what the session manager reads.
    session.loginEmail = &emailDialog.email;
    session.loginPassword = &emailDialog.password;
    session.loginInvalidEmailorPassword = &emailDialog.invalidNote;
    session.registerCanvas = &registerDialog.dialog;
    session.regiterEmail = &registerDialog.email;
    session.registerPassword = &registerDialog.password;
    session.registerNickname = &registerDialog.nickname;
    session.registerInvalidInput = &registerDialog.invalidNote;
    session.resetPasswordEmail = &resetDialog.email;
    session.resetPasswordInformationText = &resetDialog.informationNote;
    // The login component opens and closes the dialogs and clears them.
    logins.loginCanvas = &loginCanvas;
    logins.splashCanvas = &splashCanvas;
    logins.idLoginDialog = &emailDialog.dialog;
    logins.idRegisterDialog = &registerDialog.dialog;
    logins.forgetPasswordDialog = &resetDialog.dialog;
    logins.loginEmail = &emailDialog.email;
    logins.loginPassword = &emailDialog.password;
    logins.regiterEmail = &registerDialog.email;
    logins.registerPassword = &registerDialog.password;
    logins.registerNickname = &registerDialog.nickname;
    logins.resetPasswordEmail = &resetDialog.email;
    logins.loginInvalidEmailorPassword = &emailDialog.invalidNote;
    logins.registerInvalidInput = &registerDialog.invalidNote;
    logins.resetPasswordInformationText = &resetDialog.informationNote;

    GameObject& startObject = s.createObject("StartScript");
    // Created after both canvases exist, because it is given pointers to them and to the
    // preferences that the login component also uses.
    auto& startScript = startObject.addComponent<StartScriptController>();
    startScript.prefs = services.prefs;
    startScript.LoginCanvas = &loginCanvas;
    startScript.splashCanvas = &splashCanvas;

    // Listeners hold a Ref and not a plain reference, so that a click arriving after the component
    // has gone can be detected and dropped.
    engine::Ref<FacebookManager> loginsRef(&logins);
    engine::Ref<PlayFabManager> sessionRef(&session);
    // Connects a button to a method that takes no arguments. The Ref and the method pointer are
    // copied into the listener, which outlives this function. A click on the guest button, for
    // example, tests `loginsRef` and then calls GuestLogin on the component behind it. Being
    // generic, the helper serves both component types, but each method has to belong to the type
    // its Ref points to.
    auto onClick = [](engine::Button& b, auto ref, auto member) {
        b.addListener([ref, member] {
            if (ref) ((*ref).*member)();
        });
    };
    onClick(login.guest, loginsRef, &FacebookManager::GuestLogin);
    onClick(login.email, loginsRef, &FacebookManager::IDLoginButtonPressed);
    onClick(login.social, loginsRef, &FacebookManager::FBLogin);
    // The submit button goes to the session manager, which reads the inputs itself, so no text is
    // passed along. The other three buttons of this dialog go to the login component.
    onClick(emailDialog.login, sessionRef, &PlayFabManager::LoginWithEmailAccount);
    onClick(emailDialog.toRegister, loginsRef, &FacebookManager::showRegisterDialog);
    onClick(emailDialog.forgotPassword, loginsRef, &FacebookManager::showForgetPasswordDialog);
    onClick(emailDialog.close, loginsRef, &FacebookManager::CloseLoginDialog);
    onClick(registerDialog.submit, sessionRef, &PlayFabManager::RegisterNewAccountWithID);
    onClick(registerDialog.close, loginsRef, &FacebookManager::CloseRegisterDialog);
    onClick(resetDialog.send, sessionRef, &PlayFabManager::resetPassword);
    onClick(resetDialog.close, loginsRef, &FacebookManager::CloseForgetPasswordDialog);
    engine::Ref<ConnectionLostController> lostRef(&lost);
    quit.addListener([lostRef] {
        if (lostRef) lostRef->closeApp();
    });
}

// Takes the services by value and copies them into the scene's builder, which runs on each load of
// the scene, after this function has returned. Whatever the services point to therefore has to
// live as long as the scene manager may load scenes.
void registerOnlineScenes(engine::SceneManager& scenes, OnlineServices services) {
    scenes.registerScene("LoginSplash", [services](engine::Scene& s) { buildLoginSplashScene(s, services); });
    // The screens around the table, now with the session manager behind their online entries.
    ScreenServices screens;
    // The addresses are taken at registration, before this function's scene has been built. The
    // screens thus hold pointers to these two objects and see their state at the time of use, not
    // a copy from now.
    screens.session = &currentSessionManager();
    screens.shop = &currentShopSession();
    screens.prefs = services.prefs;
    screens.social = services.social;
    screens.ads = services.ads;
    registerScreenScenes(scenes, screens);
}

}  // namespace game
