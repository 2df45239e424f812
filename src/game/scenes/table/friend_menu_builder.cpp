/*
 * Builds two independent pieces of UI on the HUD canvas: the in-match menu with its opening
 * button, and the friend-request dialog. Each is a holder that stays active and carries the
 * animator, around an inner "Panel" that holds the picture and the buttons and starts inactive.
 * The taps go to components kept outside those panels: the menu's sit on the opening button, the
 * dialog's on its holder. The HUD must be built first, since everything here is parented to its
 * canvas.
 */
#include "game/scenes/table/friend_menu_builder.h"

#include "engine/animation/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menu/photon_chat_listener2.h"
#include "game/menu/play_fab_add_friend.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;

FriendMenuParts buildFriendMenu(engine::Scene& s, const HudParts& hud) {
    // Shares the bottom-right anchor and the 80 by 60 size of the HUD's chat button, 70 units
    // higher (120 against 50), which leaves a gap of 10 between them.
    GameObject& open = ui(s, "InMatchMenuButton", hud.canvas, {1, 0}, {-60, 120}, {80, 60});
    picture(open, "button_grey", true);
    auto& openTap = open.addComponent<engine::Button>();
    text(ui(s, "Label", open, {0.5f, 0.5f}, {0, 0}, {76, 44}), "Menu", 20).bold = true;

    // Anchored at its bottom, so that dropping the add-friend button (height 260) shrinks it from the top.
    GameObject& holder = ui(s, "SmallMenu", hud.canvas, {1, 0}, {-170, 160}, {280, 380}, {0.5f, 0});
    auto& animator = holder.addComponent<engine::Animator>();
    animator.addClip(panelClip("ShowMenuAnimation", true));
    animator.addClip(panelClip("hideMenuAnimation", false));
    GameObject& menu = ui(s, "Panel", holder, {0.5f, 0}, {0, 0}, {280, 380}, {0.5f, 0});
    picture(menu, "panel", true);
    engine::Button& add = labelButton(s, "AddFriendButton", menu, {0.5f, 0}, {0, 280}, {240, 80},
                                      "button_green", "Add friend", 26);
    engine::Button& close =
        labelButton(s, "CloseMenu", menu, {0.5f, 0}, {0, 160}, {240, 80}, "button_grey", "Back to game", 26);
    engine::Button& leave =
        labelButton(s, "LeaveGame", menu, {0.5f, 0}, {0, 60}, {240, 80}, "button_red", "Leave game", 26);
    // On the always-active button: the menu itself is inactive while hidden.
    auto& controls = open.addComponent<PlayFabAddFriend>();
    // The two components get different levels of the menu: this one the holder with the animator,
    // CheckIfPlayerIsFriend below the inner panel.
    controls.menuObject = &holder;
    auto& check = open.addComponent<CheckIfPlayerIsFriend>();
    check.AddFriendButton = &add.gameObject();
    check.mainObject = &menu;
    // The listeners capture this Ref by value and test it before each call, so a tap does nothing
    // once the Ref is empty.
    const engine::Ref<PlayFabAddFriend> ref(&controls);
    openTap.addListener([ref] {
        if (ref) ref->showMenu();
    });
    add.addListener([ref] {
        if (ref) ref->AddFriend();
    });
    close.addListener([ref] {
        if (ref) ref->hideMenu();
    });
    leave.addListener([ref] {
        if (ref) ref->LeaveGame();
    });
    menu.setActive(false);

    GameObject& requestHolder = ui(s, "FriendRequestDialog", hud.canvas, {0.5f, 0.5f}, {0, 0}, {620, 280});
    auto& pop = requestHolder.addComponent<engine::Animator>();
    pop.addClip(panelClip("InvitationDialogShow", true));
    pop.addClip(panelClip("InvitationDialogHide", false));
    GameObject& dialog = ui(s, "Panel", requestHolder, {0.5f, 0.5f}, {0, 0}, {620, 280});
    picture(dialog, "panel", true);
    GameObject& message = ui(s, "Message", dialog, {0.5f, 1}, {0, -80}, {580, 80});
    text(message, "", 30).bold = true;
    engine::Button& reject =
        labelButton(s, "RejectButton", dialog, {0.5f, 0}, {-130, 60}, {220, 70}, "button_grey", "No", 30);
    engine::Button& accept =
        labelButton(s, "AcceptButton", dialog, {0.5f, 0}, {130, 60}, {220, 70}, "button_green", "Yes", 30);
    // Yes and No are 220 wide with centres 260 apart, leaving 40 between them. OK sits midway, 130
    // from either, so it would overlap both by 90 if shown with them.
    engine::Button& ok =
        labelButton(s, "OkButton", dialog, {0.5f, 0}, {0, 60}, {220, 70}, "button_green", "OK", 30);
    auto& listener = requestHolder.addComponent<PhotonChatListener2>();
    listener.text = &message;
    listener.okButton = &ok.gameObject();
    listener.rejectButton = &reject.gameObject();
    listener.acceptButton = &accept.gameObject();
    const engine::Ref<PhotonChatListener2> dialogRef(&listener);
    // Yes has its own handler, while No and OK both end in hideDialog and differ only in the
    // string they pass.
    accept.addListener([dialogRef] {
        if (dialogRef) dialogRef->accept();
    });
    reject.addListener([dialogRef] {
        if (dialogRef) dialogRef->hideDialog("rejected");
    });
    ok.addListener([dialogRef] {
        if (dialogRef) dialogRef->hideDialog("ok");
    });
    dialog.setActive(false);
    // The pair is uneven: the menu is returned as its inactive inner panel, the dialog as its
    // active holder, which carries PhotonChatListener2.
    return {menu, requestHolder};
}

}  // namespace game::scenes
