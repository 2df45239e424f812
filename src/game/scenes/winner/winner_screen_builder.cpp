/*
 * Lays out the winner screen under one canvas and returns references to the parts that a
 * controller fills or listens to later. Names, prize and share reward start as blank text, and the
 * winner label starts transparent. Both player panels come from the same helper, so each carries
 * the winner clip, and nothing here plays it.
 */
#include "game/scenes/winner/winner_screen_builder.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::AnimProperty;
using engine::GameObject;
using engine::Vec3;

namespace {

PlayerPanelParts playerPanel(engine::Scene& s, const std::string& name, GameObject& canvas, float x) {
    GameObject& panel = ui(s, name, canvas, {0.5f, 0.5f}, {x, 40}, {300, 340});
    picture(panel, "player_panel");
    GameObject& avatar = ui(s, "Avatar", panel, {0.5f, 0.5f}, {0, 40}, {180, 180});
    picture(avatar, "avatar_none");
    GameObject& label = ui(s, "Name", panel, {0.5f, 0}, {0, 52}, {280, 40});
    text(label, "", 28).bold = true;
    // Shown by the winner's animation.
    GameObject& crown = ui(s, "WinnerLabel", panel, {0.5f, 1}, {0, 0}, {220, 56});
    // The label and its text start at alpha 0 and remain in the tree, because the clip below fades
    // them in by changing alpha.
    picture(crown, "button_yellow").color = {1, 1, 1, 0};
    auto& crownText = text(ui(s, "Text", crown, {0.5f, 0.5f}, {0, 0}, {210, 48}), "WINNER", 30);
    crownText.bold = true;
    crownText.color = {0.2f, 0.12f, 0.02f, 0};
    engine::AnimationClip c("WinnerOpponentAnimation");
    // The panel swells to 1.12 at 0.3 seconds, then settles at 1.05, so the winner's panel ends
    // slightly larger than the other.
    c.track("", AnimProperty::Scale)
        .key(0, Vec3{1, 1, 1})
        .key(0.3f, Vec3{1.12f, 1.12f, 1})
        .key(0.6f, Vec3{1.05f, 1.05f, 1});
    // Picture and text have separate colours, so each needs its own alpha track. The tracks find
    // their targets by the object names given above; renaming WinnerLabel or Text means changing
    // these paths too.
    c.track("WinnerLabel", AnimProperty::Alpha).key(0, 0.0f).key(0.4f, 1.0f);
    c.track("WinnerLabel/Text", AnimProperty::Alpha).key(0, 0.0f).key(0.4f, 1.0f);
    panel.addComponent<engine::Animator>().addClip(std::move(c));
    return {panel, avatar, label};
}

}  // namespace

WinnerScreenParts buildWinnerScreen(engine::Scene& s) {
    GameObject& canvas = s.createObject("WinnerCanvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    fill(s, "Backdrop", canvas, {0.06f, 0.2f, 0.17f, 1});
    auto& heading = text(ui(s, "Heading", canvas, {0.5f, 1}, {0, -50}, {900, 56}), "Match over", 44);
    heading.bold = true;
    heading.color = {1, 0.86f, 0.3f, 1};

    const PlayerPanelParts my = playerPanel(s, "MyPanel", canvas, -330);
    const PlayerPanelParts opponent = playerPanel(s, "OpponentPanel", canvas, 330);

    GameObject& prizePanel = ui(s, "PrizePanel", canvas, {0.5f, 0.5f}, {0, 40}, {240, 64});
    picture(prizePanel, "panel");
    picture(ui(s, "Coin", prizePanel, {0, 0.5f}, {36, 0}, {44, 44}), "coin");
    GameObject& prize = ui(s, "PrizeText", prizePanel, {0, 0.5f}, {68, 0}, {160, 50}, {0, 0.5f});
    auto& prizeLabel = text(prize, "", 34);
    prizeLabel.bold = true;
    prizeLabel.alignment = engine::TextAnchor::MiddleLeft;
    prizeLabel.color = {1, 0.86f, 0.3f, 1};
    text(ui(s, "PrizeCaption", prizePanel, {0.5f, 1}, {0, 22}, {240, 30}), "Prize", 24);

    GameObject& myBubble = speechBubble(s, "MyMessageBubble", canvas, {0.5f, 0.5f}, {-330, 250});
    GameObject& oppoBubble = speechBubble(s, "OppoMessageBubble", canvas, {0.5f, 0.5f}, {330, 250});

    engine::Button& rematch = labelButton(s, "RematchButton", canvas, {0.5f, 0}, {-250, 70}, {220, 76},
                                          "button_green", "Rematch", 30);
    engine::Button& menu =
        labelButton(s, "MenuButton", canvas, {0.5f, 0}, {0, 70}, {220, 76}, "button_blue", "Menu", 30);
    engine::Button& share =
        labelButton(s, "ShareButton", canvas, {0.5f, 0}, {250, 70}, {220, 76}, "button_yellow", "Share", 30);
    // The reward is a child of the share button, so its offset is measured from that button's
    // corner and it moves along with it.
    GameObject& reward = ui(s, "ShareReward", share.gameObject(), {1, 1}, {-10, -4}, {70, 30});
    text(reward, "", 22).color = {1, 0.95f, 0.6f, 1};
    engine::Button& chat =
        labelButton(s, "ChatButton", canvas, {1, 0}, {-70, 70}, {100, 70}, "button_blue", "Chat", 24);
    const ChatDialogParts chatDialog = buildChatDialog(s, canvas);
    // Values go in the order of the struct's fields. The two panels share a type, as do the
    // bubbles and the buttons, so a swapped pair would compile and go unnoticed.
    return {canvas,  my,   opponent, prize,  myBubble, oppoBubble,
            rematch, menu, share,    reward, chat,     chatDialog};
}

}  // namespace game::scenes
