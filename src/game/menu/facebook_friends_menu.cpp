/*
 * Builds the friends screen by copying one of two templates per friend and wiring the copy's
 * buttons and picture to this menu. Every copy goes into friendsObjects, the shared list that name
 * updates address by position, status updates search by id, and filtering and closing walk
 * through. Pictures, removals and invitations go through the session manager, and the backend's
 * answers arrive later in callbacks. Those callbacks and the button handlers hold references and
 * test them, because entries may be gone by then.
 */
#include "game/menu/facebook_friends_menu.h"

#include <algorithm>
#include <cctype>

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/menu/init_menu_script.h"
#include "game/menu/play_fab_friend_script.h"
#include "game/online/play_fab_manager.h"
#include "game/online/player_record_format.h"

namespace game {

namespace bp = brimvale::platform;

namespace {
// Gives null when either the child or its component is missing, so callers need a single test; the
// two helpers below work the same way.
engine::Text* childText(engine::GameObject& entry, const char* child) {
    auto* o = entry.findChild(child);
    return o ? o->getComponent<engine::Text>() : nullptr;
}
engine::Button* childButton(engine::GameObject& entry, const char* child) {
    auto* o = entry.findChild(child);
    return o ? o->getComponent<engine::Button>() : nullptr;
}
engine::Image* childImage(engine::GameObject& entry, const char* child) {
    auto* o = entry.findChild(child);
    return o ? o->getComponent<engine::Image>() : nullptr;
}
// The copy's object at the place `inTemplate` has under `templ` (copies keep their fields as they are, so
// an entry's references into its own template are moved to the copy's own children).
engine::GameObject* counterpart(const engine::GameObject* inTemplate, const engine::GameObject& templ,
                                engine::GameObject& copy) {
    // Collects names while climbing from the object to templ, then follows them in reverse from
    // the copy. An object X inside B inside A gives the path X, B, A, which is walked as A, B, X.
    // The template itself maps to the copy, while a null object, one outside templ or a name not
    // found gives nullptr.
    std::vector<std::string> path;
    const engine::GameObject* o = inTemplate;
    for (; o && o != &templ; o = o->parent()) path.push_back(o->name());
    if (o != &templ) return nullptr;
    engine::GameObject* at = &copy;
    for (auto it = path.rbegin(); it != path.rend() && at; ++it) at = at->findChild(*it);
    return at;
}
std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII text.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

void FacebookFriendsMenu::start() {
    playFabManager = GameManager::Instance().playfabManager;
}

// Asks the manager again while the reference is empty, so the screen also works if it is used
// before start or if the session manager registers later. It may still return null, and callers
// have to check.
PlayFabManager* FacebookFriendsMenu::session() {
    if (!playFabManager) playFabManager = GameManager::Instance().playfabManager;
    return playFabManager.get();
}

engine::GameObject& FacebookFriendsMenu::makeEntry(const engine::GameObject& templ) {
    engine::GameObject& entry = scene().instantiate(templ, list.get());
    entry.transform().setLocalPosition({0, 0, 0});
    entry.transform().setLocalScale({1, 1, 1});
    entry.setActive(true);
    // Appending in creation order fixes each entry's position, which updateName takes as its
    // index.
    friendsObjects.emplace_back(&entry);
    return entry;
}

void FacebookFriendsMenu::addPlayFabFriends(const std::vector<std::string>& ids,
                                            const std::vector<std::string>& names,
                                            const std::vector<std::string>&) {
    // Starts the list empty so that entry i belongs to ids[i]. Entries added later by showFriends
    // come after these and do not shift them.
    friendsObjects.clear();
    if (friendsMenu) friendsMenu->setActive(true);
    if (mainMenu) mainMenu->setActive(false);
    if (!friendTemplate2) return;
    engine::Ref<FacebookFriendsMenu> self(this);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string id = ids[i];
        // A names list shorter than ids is allowed: the remaining friends get an empty name and
        // their entries stay hidden until updateName.
        const std::string name = i < names.size() ? names[i] : std::string();
        engine::GameObject& entry = makeEntry(*friendTemplate2);
        if (auto* t = childText(entry, "FriendName")) t->text = name;
        if (auto* f = entry.getComponent<PlayFabFriendScript>()) {
            f->playfabID = id;
            // Without this step the script would still point at the template's indicator, and a
            // status change would colour the template instead of this entry.
            f->statusIndicator = counterpart(f->statusIndicator.get(), *friendTemplate2, entry);
            f->statusIndicatorText = counterpart(f->statusIndicatorText.get(), *friendTemplate2, entry);
        }
        engine::Ref<engine::GameObject> entryRef(&entry);
        if (auto* b = childButton(entry, "InviteFriendButton")) {
            // Drops any listener set on the button before, so that a press runs just the handler
            // added here.
            b->removeAllListeners();
            b->addListener([self, id] {
                if (self) self->ChallengeFriend(id);
            });
        }
        if (auto* b = childButton(entry, "DeleteFriend")) {
            b->removeAllListeners();
            b->addListener([self, id, name, entryRef] {
                if (self && entryRef) self->RemoveFriend(id, name, entryRef.get());
            });
        }
        if (auto* avatar = entry.findChild("FriendAvatar"))
            getFriendImageUrl(id, avatar->getComponent<engine::Image>(), avatar);
        // Shown once the nickname arrives (updateName).
        if (name.empty()) entry.setActive(false);
    }
}

// A nickname can arrive after hideFriends has emptied the list; the bounds check then drops it.
// The position is trusted as given, and the id is not compared.
void FacebookFriendsMenu::updateName(int i, const std::string& text, const std::string&) {
    if (i < 0 || static_cast<std::size_t>(i) >= friendsObjects.size() || !friendsObjects[i]) return;
    engine::GameObject& entry = *friendsObjects[i];
    entry.setActive(true);
    if (auto* t = childText(entry, "FriendName")) t->text = text;
}

// Status 2 shows as green "Online" and 0 as red "Offline"; other values leave the entry as it was.
// The search does not stop at the first match, so every entry with this id is updated.
void FacebookFriendsMenu::updateFriendStatus(int status, const std::string& id) {
    if (status != 0 && status != 2) return;
    for (const auto& entry : friendsObjects) {
        if (!entry) continue;
        auto* f = entry->getComponent<PlayFabFriendScript>();
        if (!f || f->playfabID != id) continue;
        if (f->statusIndicatorText)
            if (auto* t = f->statusIndicatorText->getComponent<engine::Text>())
                t->text = status == 2 ? "Online" : "Offline";
        if (f->statusIndicator)
            if (auto* img = f->statusIndicator->getComponent<engine::Image>())
                img->color = status == 2 ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
    }
}

void FacebookFriendsMenu::showFriends(const std::vector<std::string>& names,
                                      const std::vector<std::string>& ids,
                                      const std::vector<std::string>& avatars) {
    if (friendsMenu) friendsMenu->setActive(true);
    if (mainMenu) mainMenu->setActive(false);
    // Stops at the shorter of names and ids: three names with two ids give two entries. A missing
    // avatar becomes an empty address, which loadImage ignores.
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i) {
        AddFacebookFriend(names[i], ids[i], i < avatars.size() ? avatars[i] : std::string());
        for (const auto& pair : GameManager::Instance().friendsStatuses)
            if (pair.size() == 2 && pair[0] == ids[i] && pair[1] == "2") updateFriendStatus(2, ids[i]);
    }
    scrollToTop();
}

void FacebookFriendsMenu::AddFacebookFriend(const std::string& name, const std::string& id,
                                            const std::string& avatar) {
    // An empty name creates no entry, unlike addPlayFabFriends, which creates a hidden one to be
    // named later.
    if (!name.empty() && friendTemplate) {
        engine::GameObject& entry = makeEntry(*friendTemplate);
        if (auto* t = childText(entry, "FriendName")) t->text = name;
        engine::Ref<FacebookFriendsMenu> self(this);
        if (auto* b = childButton(entry, "InviteFriendButton")) {
            b->removeAllListeners();
            b->addListener([self, id] {
                if (self) self->InviteFriend(id);
            });
        }
        loadImage(avatar, childImage(entry, "FriendAvatar"));
    }
    scrollToTop();
}

// Reads the player's stored picture address from the backend, then hands it to loadImage, so two
// answers must arrive before the picture changes. Without a session or backend nothing is
// requested.
void FacebookFriendsMenu::getFriendImageUrl(const std::string& id, engine::Image* image,
                                            engine::GameObject* imobject) {
    PlayFabManager* s = session();
    if (!s || !s->services.backend) return;
    engine::Ref<FacebookFriendsMenu> self(this);
    // The raw pointers are wrapped before the request, because the entry may be destroyed before
    // the answer comes. Image and object are tested separately.
    engine::Ref<engine::Image> imageRef(image);
    engine::Ref<engine::GameObject> objectRef(imobject);
    s->services.backend->getUserData(
        {id},
        [self, imageRef, objectRef](const bp::GetUserDataResult& r) {
            if (!self) return;
            // The object is shown even when the player has no picture address; only the download
            // depends on finding one.
            if (objectRef) objectRef->setActive(true);
            auto url = r.data.find(PlayerRecordKeys::PlayerAvatarUrl);
            if (url != r.data.end() && imageRef) self->loadImage(url->second.value, imageRef.get());
        },
        [](const bp::BackendError& e) { engine::log().warn("Data updated error {}", e.message); });
}

void FacebookFriendsMenu::loadImage(const std::string& url, engine::Image* image) {
    PlayFabManager* s = session();
    if (url.empty() || !image || !s || !s->services.downloadImage) return;
    engine::Ref<engine::Image> imageRef(image);
    s->services.downloadImage(url, [imageRef, url](std::shared_ptr<engine::Texture> texture) {
        // A failed download or a destroyed image ends here, and the current sprite stays.
        if (!imageRef || !texture) return;
        imageRef->sprite = std::make_shared<engine::Sprite>(url, texture, 32.0f, engine::Vec2{0.5f, 0.5f});
    });
}

// Only asks for confirmation; the request is sent by removeFriendRequest when the dialog's button
// is pressed.
void FacebookFriendsMenu::RemoveFriend(const std::string& id, const std::string&, engine::GameObject* entry) {
    if (!entry) return;
    if (confirmDialog) confirmDialog->setActive(true);
    // Read from the entry and not from the name argument, which was captured when the entry was
    // built and may be empty if the nickname came later through updateName.
    const engine::Text* name = childText(*entry, "FriendName");
    if (confirmDialogText)
        if (auto* t = confirmDialogText->getComponent<engine::Text>())
            t->text = "Remove " + (name ? name->text : std::string()) + " from your friends?";
    if (!confirmDialogButton) return;
    if (auto* b = confirmDialogButton->getComponent<engine::Button>()) {
        // The dialog's button is shared by all entries. If the handler from an earlier question
        // stayed, asking about A, cancelling and then confirming B would remove both.
        b->removeAllListeners();
        engine::Ref<FacebookFriendsMenu> self(this);
        engine::Ref<engine::GameObject> entryRef(entry);
        b->addListener([self, id, entryRef] {
            if (self) self->removeFriendRequest(id, entryRef.get());
        });
    }
}

void FacebookFriendsMenu::removeFriendRequest(const std::string& id, engine::GameObject* entry) {
    if (confirmDialog) confirmDialog->setActive(false);
    PlayFabManager* s = session();
    if (!s || !s->services.backend) return;
    engine::Ref<engine::GameObject> entryRef(entry);
    s->services.backend->removeFriend(
        {id},
        [entryRef](const bp::EmptyResult&) {
            // The entry is hidden only once the backend confirms. It keeps its place in
            // friendsObjects, so the positions used by updateName hold, and hideFriends destroys
            // it later.
            if (entryRef) entryRef->setActive(false);
        },
        [](const bp::BackendError& e) { engine::log().warn("Error removing friend: {}", e.message); });
}

void FacebookFriendsMenu::hideFriends() {
    if (filterInputField)
        if (auto* f = filterInputField->getComponent<engine::InputField>()) f->setText("");
    // The objects are destroyed before the list is cleared, since the list is what leads to them.
    for (const auto& entry : friendsObjects)
        if (entry) scene().destroy(*entry);
    friendsObjects.clear();
    if (friendsMenu) friendsMenu->setActive(false);
    if (mainMenu) mainMenu->setActive(true);
}

// Matches the typed text anywhere in the name, ignoring case: "AN" finds "Dana" because "dana"
// contains "an". An empty filter is found at position 0 of any name, so it brings back every named
// entry.
void FacebookFriendsMenu::FilterFriends() {
    std::string filter;
    if (filterInputField)
        if (auto* f = filterInputField->getComponent<engine::InputField>()) filter = lower(f->text());
    for (const auto& entry : friendsObjects) {
        if (!entry) continue;
        const engine::Text* name = childText(*entry, "FriendName");
        const std::string text = name ? name->text : std::string();
        // Entries still waiting for a nickname are not shown here, even by an empty filter.
        if (!text.empty()) entry->setActive(true);
        if (lower(text).find(filter) == std::string::npos) entry->setActive(false);
    }
    scrollToTop();
}

void FacebookFriendsMenu::InviteFriend(const std::string& i) {
    if (PlayFabManager* s = session()) s->inviteSocialFriend(i);
}

void FacebookFriendsMenu::ChallengeFriend(const std::string& id) {
    hideFriends();
    GameManager& gm = GameManager::Instance();
    gm.inviteFriendActivated = true;
    gm.challengedFriendID = id;
    // Passing true keeps inviteFriendActivated, set just above; false would clear it and the
    // challenge would be lost.
    if (auto* menu = gm.initMenuScript.get()) menu->showSelectTableScene(true);
}

void FacebookFriendsMenu::scrollToTop() {
    // Vertical position 1 is the top of the list. Without the mask object or its scroll component
    // nothing moves.
    if (auto* mask = scene().find("FriendsMask"))
        if (auto* scroll = mask->getComponent<engine::ScrollRect>()) scroll->setNormalizedPosition({0, 1});
}

}  // namespace game
