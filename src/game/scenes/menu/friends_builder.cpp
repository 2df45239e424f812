/*
 * Builds the friends screen and, beside it under the same root, the game-invitation dialog; both
 * start hidden. FacebookFriendsMenu receives the list, two inactive row templates, the filter
 * field and the remove confirmation, while FriendsColumn restacks the list's active children on
 * each late update. The Back button and typing in the filter call into that menu, and the
 * invitation's three buttons report to PhotonChatListener. The listeners hold Refs and test them,
 * so they do nothing once their target is gone.
 */
#include "game/scenes/menu/friends_builder.h"

#include "engine/animation/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/menu/facebook_friends_menu.h"
#include "game/menu/photon_chat_listener.h"
#include "game/menu/play_fab_friend_script.h"
#include "game/online/play_fab_manager.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vec2;

namespace {

// The distance from one row's top to the next. The entries are built 8 units shorter, so rows of
// 88 show a gap of 8.
constexpr float kEntryHeight = 96;

// Stacks the shown entries of the list from the top, one row each, and sizes the list to them, so
// that the scroll view can move through them.
class FriendsColumn : public engine::Component {
public:
    // Inactive children are skipped without leaving a gap, so hiding or showing a row is enough to
    // close up or reopen the list. With three children and the middle one inactive, the first
    // lands at 0, the third at -96, and the list becomes 192 high. With no active children the
    // height is 0. The list's top pivot makes it grow downwards.
    void lateUpdate() override {
        float y = 0;
        for (GameObject* child : gameObject().children()) {
            if (!child->activeSelf()) continue;
            if (auto* r = child->getComponent<engine::RectTransform>()) r->setAnchoredPosition({0, -y});
            y += kEntryHeight;
        }
        if (auto* r = gameObject().getComponent<engine::RectTransform>()) r->sizeDelta.y = y;
    }
};

// Makes one inactive row to serve as a pattern. A backend friend gets PlayFabFriendScript, a
// status dot with its word, and the Play and delete buttons; a social friend gets a single Invite
// button instead. The invite button is called "InviteFriendButton" in both kinds, though its
// caption and place differ. None of the buttons has a listener here, since a template stands for
// no particular friend.
GameObject& entryTemplate(engine::Scene& s, GameObject& parent, const char* name, bool backendFriend) {
    GameObject& entry = ui(s, name, parent, {0.5f, 1}, {0, 0}, {900, kEntryHeight - 8}, {0.5f, 1});
    picture(entry, "panel");
    GameObject& avatar = ui(s, "FriendAvatar", entry, {0, 0.5f}, {60, 0}, {72, 72});
    picture(avatar, "avatar_none");
    text(ui(s, "FriendName", entry, {0, 0.5f}, {270, 0}, {300, 50}), "", 30).bold = true;
    if (backendFriend) {
        auto& f = entry.addComponent<PlayFabFriendScript>();
        GameObject& mark = ui(s, "StatusIndicator", entry, {0, 0.5f}, {450, 0}, {24, 24});
        mark.addComponent<engine::Image>().color = {0.6f, 0.6f, 0.6f, 1};
        GameObject& word = ui(s, "StatusText", entry, {0, 0.5f}, {530, 0}, {120, 40});
        text(word, "Offline", 24);
        // The script is given the dot and the word as objects; until it changes them they read as
        // offline, grey with "Offline".
        f.statusIndicator = &mark;
        f.statusIndicatorText = &word;
        labelButton(s, "InviteFriendButton", entry, {1, 0.5f}, {-210, 0}, {170, 64}, "button_green", "Play",
                    28);
        labelButton(s, "DeleteFriend", entry, {1, 0.5f}, {-60, 0}, {100, 64}, "button_grey", "X", 28);
    } else {
        labelButton(s, "InviteFriendButton", entry, {1, 0.5f}, {-110, 0}, {190, 64}, "button_green", "Invite",
                    28);
    }
    entry.setActive(false);
    return entry;
}

// Builds the remove-friend question and stores its parts in the menu. Cancel is wired here and
// just hides the dialog. Confirm gets no listener and the question has no text, because both
// depend on the friend being removed; the menu holds the references it needs to fill them in.
GameObject& confirmDialog(engine::Scene& s, GameObject& parent, FacebookFriendsMenu& menu) {
    GameObject& dialog = s.createObject("RemoveFriendDialog", &parent);
    dialog.addComponent<engine::RectTransform>().stretch();
    fill(s, "Dim", dialog, {0, 0, 0, 0.6f}, true);
    GameObject& panel = ui(s, "Panel", dialog, {0.5f, 0.5f}, {0, 0}, {620, 280});
    picture(panel, "panel", true);
    GameObject& question = ui(s, "Question", panel, {0.5f, 0.5f}, {0, 40}, {580, 90});
    text(question, "", 28);
    engine::Button& yes =
        labelButton(s, "Confirm", panel, {0.5f, 0}, {-120, 60}, {200, 70}, "button_green", "Remove", 28);
    engine::Button& no =
        labelButton(s, "Cancel", panel, {0.5f, 0}, {120, 60}, {200, 70}, "button_grey", "Cancel", 28);
    engine::Ref<GameObject> ref(&dialog);
    auto close = [ref] {
        if (ref) ref->setActive(false);
    };
    no.addListener(close);
    dialog.setActive(false);
    menu.confirmDialog = &dialog;
    menu.confirmDialogText = &question;
    menu.confirmDialogButton = &yes.gameObject();
    return dialog;
}

// Two levels matter here: the holder carries the animator and the listener and stays active, while
// its child "Panel", with everything visible in it, is what gets hidden. Deactivating the holder
// instead would take the listener down along with the picture.
GameObject& invitationDialog(engine::Scene& s, GameObject& root, GameObject& matchPlayersCanvas) {
    GameObject& holder = ui(s, "InvitationDialog", root, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    auto& animator = holder.addComponent<engine::Animator>();
    animator.addClip(panelClip("InvitationDialogShow", true));
    animator.addClip(panelClip("InvitationDialogHide", false));
    // The dimming layer catches the touches meant for the menu beneath.
    GameObject& dim = s.createObject("Panel", &holder);
    dim.addComponent<engine::RectTransform>().stretch();
    dim.addComponent<engine::Image>().color = {0, 0, 0, 0.6f};
    GameObject& dialog = ui(s, "Box", dim, {0.5f, 0.5f}, {0, 0}, {640, 320});
    picture(dialog, "panel", true);
    GameObject& message = ui(s, "Message", dialog, {0.5f, 1}, {0, -80}, {600, 80});
    text(message, "", 32).bold = true;
    GameObject& fee = ui(s, "Fee", dialog, {0.5f, 0.5f}, {20, 10}, {300, 40});
    text(fee, "", 28).color = {1, 0.86f, 0.3f, 1};
    picture(ui(s, "Coin", dialog, {0.5f, 0.5f}, {-90, 10}, {30, 30}), "coin");
    engine::Button& reject =
        labelButton(s, "RejectButton", dialog, {0.5f, 0}, {-130, 60}, {220, 70}, "button_grey", "No", 30);
    engine::Button& accept =
        labelButton(s, "AcceptButton", dialog, {0.5f, 0}, {130, 60}, {220, 70}, "button_green", "Play", 30);
    // OK shares the space of the other two: at -130, 0 and 130 with a width of 220, it overlaps
    // each neighbour by 90. Showing all three together would therefore stack them, which is why
    // the listener is given each button's object.
    engine::Button& ok =
        labelButton(s, "OkButton", dialog, {0.5f, 0}, {0, 60}, {220, 70}, "button_green", "OK", 30);
    auto& listener = holder.addComponent<PhotonChatListener>();
    listener.text = &message;
    listener.payoutCoinsText = &fee;
    listener.okButton = &ok.gameObject();
    listener.rejectButton = &reject.gameObject();
    listener.acceptButton = &accept.gameObject();
    listener.matchPlayersCanvas = &matchPlayersCanvas;
    // All three answers go through hideDialog and differ just in the string passed, so a changed
    // string here must be changed in PhotonChatListener too.
    engine::Ref<PhotonChatListener> ref(&listener);
    accept.addListener([ref] {
        if (ref) ref->hideDialog("accepted");
    });
    reject.addListener([ref] {
        if (ref) ref->hideDialog("rejected");
    });
    ok.addListener([ref] {
        if (ref) ref->hideDialog("ok");
    });
    // Hidden until the first invitation.
    dim.setActive(false);
    return holder;
}

}  // namespace

// Neither of the two canvases passed in is altered here: menuCanvas is recorded in the friends
// menu and matchPlayersCanvas in the invitation listener, so both must already exist when this is
// called.
FriendsParts buildFriends(engine::Scene& s, GameObject& root, GameObject& menuCanvas,
                          GameObject& matchPlayersCanvas) {
    GameObject& canvas = ui(s, "FriendsCanvas", root, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    // Opaque, over the menu's title and player panel, and catching the touches meant for them.
    fill(s, "Backdrop", canvas, {0.06f, 0.17f, 0.15f, 1}, true);
    auto& heading = text(ui(s, "Heading", canvas, {0.5f, 1}, {0, -50}, {800, 60}), "Friends", 44);
    heading.bold = true;
    heading.color = {1, 0.86f, 0.3f, 1};
    engine::Button& back =
        labelButton(s, "BackFromFriends", canvas, {0, 1}, {100, -50}, {150, 64}, "button_grey", "Back", 28);

    GameObject& filter = s.createObject("FriendsFilter", &canvas);
    filter.addComponent<engine::RectTransform>().set({0.5f, 1}, {0.5f, 1}, {0, -120}, {600, 56});
    filter.addComponent<engine::Image>().color = {0.95f, 0.95f, 0.92f, 1};
    auto& field = filter.addComponent<engine::InputField>();
    field.characterLimit = 40;
    auto& shown = text(ui(s, "Text", filter, {0.5f, 0.5f}, {0, 0}, {580, 50}), "", 26);
    shown.color = {0.1f, 0.1f, 0.1f, 1};
    auto& hint = text(ui(s, "Placeholder", filter, {0.5f, 0.5f}, {0, 0}, {580, 50}), "Search friends", 26);
    hint.color = {0.45f, 0.45f, 0.45f, 1};
    // The typed text and the hint occupy the same rectangle, so the field has to know both in
    // order to show one or the other.
    field.textComponent = &shown;
    field.placeholder = &hint;
    filter.addComponent<FriendsFilteringScript>();

    GameObject& mask = ui(s, "FriendsMask", canvas, {0.5f, 0.5f}, {0, -60}, {940, 500});
    // The list starts with no height; FriendsColumn sets it from the active rows. The mask is 500
    // high, so five rows (480) fit before scrolling is needed.
    GameObject& list = ui(s, "List", mask, {0.5f, 1}, {0, 0}, {940, 0}, {0.5f, 1});
    list.addComponent<FriendsColumn>();
    auto& scroll = mask.addComponent<engine::ScrollRect>();
    scroll.content = list.getComponent<engine::RectTransform>();

    // The templates live under their own holder rather than in the list, so FriendsColumn never
    // counts them and clearing the list's children leaves them alone.
    GameObject& templates = s.createObject("FriendTemplates", &canvas);
    templates.addComponent<engine::RectTransform>();
    GameObject& social = entryTemplate(s, templates, "FacebookFriendTemplate", false);
    GameObject& backend = entryTemplate(s, templates, "PlayFabFriendTemplate", true);

    auto& menu = canvas.addComponent<FacebookFriendsMenu>();
    menu.list = &list;
    // friendTemplate is the social row and friendTemplate2 the backend row; both have the same
    // type, so exchanging them would go unnoticed by the compiler.
    menu.friendTemplate = &social;
    menu.friendTemplate2 = &backend;
    menu.friendsMenu = &canvas;
    menu.mainMenu = &menuCanvas;
    menu.filterInputField = &filter;
    confirmDialog(s, canvas, menu);

    const engine::Ref<FacebookFriendsMenu> ref(&menu);
    back.addListener([ref] {
        if (ref) ref->hideFriends();
    });
    // The new text is ignored in the listener because the menu already has the filter's object and
    // can read the field itself.
    field.addOnValueChanged([ref](const std::string&) {
        if (ref) ref->FilterFriends();
    });
    canvas.setActive(false);
    // The dialog is a child of the root, not of the friends canvas, so hiding that canvas leaves
    // invitations able to appear.
    GameObject& dialog = invitationDialog(s, root, matchPlayersCanvas);
    return {canvas, dialog};
}

}  // namespace game::scenes
