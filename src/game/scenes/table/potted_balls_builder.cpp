#include "game/scenes/table/potted_balls_builder.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "game/art/game_art.h"
#include "game/match/poted_balls_gui_controller.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;

namespace {

// Centres of the players' panels along the top edge (world units; the HUD's 90 px per unit at 720 px).
constexpr float kPlayerPanelX = 4.456f, kPlayerPanelY = 3.178f;

}  // namespace

PottedBallsParts buildPottedBalls(engine::Scene& s, const TableParts& table) {
    // Potted-balls panel above the table. Its icons lie in the players' panels, whose backs are drawn
    // in the world under them (the HUD canvas would cover world icons).
    GameObject& panel = make(s, "PotedBallsGUI", {0, 3.05f, -2.0f});
    for (int side = 1; side <= 2; ++side) {
        GameObject& back = make(s, "PlayerPanelBack" + std::to_string(side),
                                {side == 1 ? -kPlayerPanelX : kPlayerPanelX, kPlayerPanelY, -2.0f});
        sprite(back, "player_panel", {}, "controls").sortingOrder = -1;
    }
    GameObject& icon = make(s, "BallIconTemplate", panel.transform().position());
    sprite(icon, ballIconName(1), {0.38f, 0.38f}, "controls");
    icon.addComponent<BallUIController>();
    {
        auto& a = icon.addComponent<engine::Animator>();
        engine::AnimationClip c = alphaClip("PotedBallsGUIAnimation", 1.0f, 0.0f, 0.4f);
        c.event("moveOthersAfterPot");
        a.addClip(std::move(c));
    }
    icon.setActive(false);
    GameObject& groupMessage = make(s, "BallsTypeMessage", {0, table.centreY, -6.5f});
    sprite(groupMessage, "stripes_message", {3.2f, 1.0f}, "overlay");
    groupMessage.addComponent<ChangeBallsMessageText>().other = art("solids_message");
    {
        auto& a = groupMessage.addComponent<engine::Animator>();
        engine::AnimationClip c = alphaClip("BallsMessageAnimation", 1.0f, 0.0f, 2.5f);
        c.track("", engine::AnimProperty::Active).key(0, 1).key(2.5f, 0);
        a.addClip(std::move(c));
    }
    groupMessage.setActive(false);
    auto& potted = panel.addComponent<PotedBallsGUIController>();
    potted.iconTemplate = &icon;
    potted.ballsTypeMessage = &groupMessage;
    for (int n = 1; n <= 15; ++n) potted.sprite.push_back(art(ballIconName(n)));
    return {panel, icon, groupMessage};
}

}  // namespace game::scenes
