#include "game/scenes/table/hud_builder.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/art/game_art.h"
#include "game/core/game_manager.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vec2;

HudParts buildHud(engine::Scene& s) {
    // HUD canvas: a panel per player (avatar in its clock ring, name, and the potted-balls row, whose
    // icons are world sprites of PotedBallsGUI lying in the panel's lower half), the prize between them
    // and the message bubble over the bottom rail. It scales with the screen's height as the camera
    // does, so the panels stay around the world's icons.
    GameObject& canvas = s.createObject("HUD");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>().matchWidthOrHeight = 1.0f;
    const bool offline = GameManager::Instance().offlineMode;
    for (int side = 1; side <= 2; ++side) {
        const bool left = side == 1;
        // Anchored to the top centre, as the camera's view is, so the panel stays over its world back.
        const Vec2 edge{left ? 0.0f : 1.0f, 0.5f};
        const float dx = left ? 1.0f : -1.0f;
        GameObject& panel = ui(s, "PlayerPanel" + std::to_string(side), canvas, {0.5f, 1}, {-dx * 632, -8},
                               {462, 78}, {left ? 0.0f : 1.0f, 1.0f});
        GameObject& ring = ui(s, "AvatarClock" + std::to_string(side), panel, edge, {dx * 40, 0}, {66, 66});
        auto& img = picture(ring, "clock_ring");
        img.type = engine::Image::Type::Filled;
        img.fillMethod = engine::Image::FillMethod::Radial360;
        img.color = {0.3f, 0.9f, 0.35f, 1};
        GameObject& avatar = ui(s, "Avatar" + std::to_string(side), panel, edge, {dx * 40, 0}, {52, 52});
        // Offline both players share the device: two fixed pictures; online the loaded ones replace
        // these.
        picture(avatar, offline ? avatarSpriteName(left ? 3 : 8) : "avatar_none");
        GameObject& name = ui(s, "Name" + std::to_string(side), panel, edge, {dx * 84, 21}, {300, 28},
                              {left ? 0.0f : 1.0f, 0.5f});
        auto& nameText = text(name, "", 22);
        nameText.bold = true;
        nameText.alignment = left ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight;
    }
    GameObject& prizePanel = ui(s, "PrizePanel", canvas, {0.5f, 1}, {0, -10}, {210, 52}, {0.5f, 1});
    picture(prizePanel, "panel");
    picture(ui(s, "Coin", prizePanel, {0, 0.5f}, {30, 0}, {38, 38}), "coin");
    GameObject& prize = ui(s, "PrizeText", prizePanel, {0, 0.5f}, {58, 0}, {142, 40}, {0, 0.5f});
    auto& prizeLabel = text(prize, "", 26);
    prizeLabel.alignment = engine::TextAnchor::MiddleLeft;
    prizeLabel.color = {1, 0.86f, 0.3f, 1};
    // Under the bottom rail's middle pocket, so that its pocket button stays in sight.
    GameObject& bubble = ui(s, "MessageBubble", canvas, {0.5f, 0}, {0, 2}, {500, 58}, {0.5f, 0});
    picture(bubble, "message_bubble").color = {1, 1, 1, 0};
    {
        // The text fades with its bubble: dark text on the light bubble, gone when the bubble is.
        auto& a = bubble.addComponent<engine::Animator>();
        engine::AnimationClip show = alphaClip("ShowBubble", 0.0f, 0.9f, 0.2f);
        show.track("BubbleText", engine::AnimProperty::Alpha).key(0, 0.0f).key(0.2f, 1.0f);
        engine::AnimationClip hide = alphaClip("HideBubble", 0.9f, 0.0f, 0.2f);
        hide.track("BubbleText", engine::AnimProperty::Alpha).key(0, 1.0f).key(0.2f, 0.0f);
        a.addClip(std::move(show));
        a.addClip(std::move(hide));
    }
    GameObject& bubbleText = ui(s, "BubbleText", bubble, {0.5f, 0.5f}, {0, 7}, {480, 40});
    text(bubbleText, "", 22).color = {0.12f, 0.12f, 0.14f, 0};
    GameObject& chatButton = ui(s, "ChatButton", canvas, {1, 0}, {-60, 50}, {80, 60});
    picture(chatButton, "button_blue", true);
    auto& chatTap = chatButton.addComponent<engine::Button>();
    text(ui(s, "Label", chatButton, {0.5f, 0.5f}, {0, 0}, {76, 44}), "Chat", 20).bold = true;
    return {canvas, prize, chatButton, chatTap};
}

}  // namespace game::scenes
