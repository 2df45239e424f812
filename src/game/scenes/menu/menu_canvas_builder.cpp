/*
 * Builds the main menu under a root canvas and returns references to the parts that others fill or
 * wire; no listeners are attached here. The parts are split over two levels. The title, the
 * player's panel and the account switch hang directly on the root, while the nickname, play,
 * invite and video buttons hang on an inner menu canvas that can be hidden by itself. Names,
 * coins, the invite caption and the reward amount are placeholders until other code sets them.
 */
#include "game/scenes/menu/menu_canvas_builder.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;

MenuCanvasParts buildMenuCanvas(engine::Scene& s) {
    GameObject& root = s.createObject("MenuRoot");
    root.addComponent<engine::RectTransform>();
    root.addComponent<engine::Canvas>();
    fill(s, "Backdrop", root, {0.06f, 0.2f, 0.17f, 1});
    // A lighter band behind the buttons, the colour of the cloth.
    GameObject& band = ui(s, "Band", root, {0.5f, 0.5f}, {0, -70}, {1400, 300});
    picture(band, "white").color = {0.1f, 0.36f, 0.28f, 1};

    GameObject& title = ui(s, "GameTitle", root, {0.5f, 1}, {0, -120}, {900, 120});
    auto& t = text(title, "Brimvale", 96);
    t.bold = true;
    t.color = {1, 0.86f, 0.3f, 1};
    text(ui(s, "Subtitle", title, {0.5f, 0}, {0, -14}, {900, 36}), "eight-ball pool", 28).color = {
        0.85f, 0.93f, 0.9f, 1};

    // The player's panel, top left: avatar, name, coins.
    GameObject& panel = ui(s, "PlayerPanel", root, {0, 1}, {24, -20}, {380, 110}, {0, 1});
    picture(panel, "player_panel");
    GameObject& avatar = ui(s, "PlayerAvatar", panel, {0, 0.5f}, {60, 0}, {86, 86});
    picture(avatar, "avatar_none");
    // The left pivot fixes the text's left edge at 116, so names of different lengths start at the
    // same place. Both this and the coin amount end at 366, inside the panel's 380.
    GameObject& name = ui(s, "PlayerName", panel, {0, 0.5f}, {116, 20}, {250, 36}, {0, 0.5f});
    auto& nameText = text(name, "", 28);
    nameText.bold = true;
    nameText.alignment = engine::TextAnchor::MiddleLeft;
    picture(ui(s, "Coin", panel, {0, 0.5f}, {132, -24}, {34, 34}), "coin");
    GameObject& coins = ui(s, "CoinsText", panel, {0, 0.5f}, {156, -24}, {210, 34}, {0, 0.5f});
    auto& coinsText = text(coins, "0", 26);
    coinsText.alignment = engine::TextAnchor::MiddleLeft;
    coinsText.color = {1, 0.86f, 0.3f, 1};

    // A child of the root, so it stays visible when the menu canvas is hidden.
    engine::Button& switchUser = labelButton(s, "SwitchUser", root, {1, 1}, {-134, -50}, {240, 60},
                                             "button_grey", "Switch account", 26);

    // Has the same centre and height as the band behind it, so the play buttons sit in the middle
    // of the band; move both together.
    GameObject& menuCanvas = ui(s, "MenuCanvas", root, {0.5f, 0.5f}, {0, -70}, {1280, 300});
    // The nickname button hides with the menu canvas when the table list opens.
    engine::Button& changeName = labelButton(s, "ChangeNameShow", menuCanvas, {0, 1}, {114, 128}, {180, 48},
                                             "button_grey", "Nickname", 24);
    // The three play buttons are 380 wide and 410 apart, which leaves gaps of 30 and a row 1200
    // wide within the canvas's 1280.
    engine::Button& online = labelButton(s, "PlayOnline", menuCanvas, {0.5f, 0.5f}, {-410, 0}, {380, 110},
                                         "button_green", "Play Online", 40);
    engine::Button& offline = labelButton(s, "PlayOffline", menuCanvas, {0.5f, 0.5f}, {0, 0}, {380, 110},
                                          "button_blue", "Two Players", 40);
    engine::Button& practice = labelButton(s, "PlayPractice", menuCanvas, {0.5f, 0.5f}, {410, 0}, {380, 110},
                                           "button_yellow", "Practice", 40);

    // Along the bottom: inviting a friend and a video, each for coins. They belong to the menu canvas
    // (below its band), so that they hide with it when the table list opens.
    engine::Button& invite =
        labelButton(s, "InviteButton", menuCanvas, {0.5f, 0}, {-170, -76}, {300, 84}, "button_blue", "", 24);
    // The button is made with an empty caption and its text child is passed on to be filled later.
    // The child must be called "Label", as the result of the search is dereferenced at once;
    // renaming it in labelButton means changing it here too.
    GameObject& inviteText = *invite.gameObject().findChild("Label");
    engine::Button& video =
        labelButton(s, "VideoButton", menuCanvas, {0.5f, 0}, {170, -76}, {300, 84}, "button_green", "", 24);
    // This button's own label stays empty because its face is made of three separate children:
    // caption, coin and reward. That lets the reward amount change without touching the caption.
    auto& videoCaption =
        text(ui(s, "Caption", video.gameObject(), {0.5f, 0.5f}, {-40, 0}, {180, 40}), "Watch video", 26);
    videoCaption.bold = true;
    picture(ui(s, "Coin", video.gameObject(), {0.5f, 0.5f}, {70, 0}, {30, 30}), "coin");
    GameObject& reward = ui(s, "VideoRewardText", video.gameObject(), {0.5f, 0.5f}, {112, 0}, {60, 40});
    auto& rewardText = text(reward, "", 26);
    rewardText.bold = true;
    rewardText.color = {1, 0.86f, 0.3f, 1};
    // The values are matched to the struct's fields by position. Many neighbours share a type,
    // such as name and avatar or online and offline, so a wrong order would compile and wire the
    // wrong object; add new parts at the same place in both.
    return {root,     menuCanvas, title,      name,  avatar, coins,  online,    offline,
            practice, changeName, switchUser, video, reward, invite, inviteText};
}

}  // namespace game::scenes
