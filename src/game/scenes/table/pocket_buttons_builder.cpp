/*
 * Makes a hidden call button and a hidden marker for each of the six pockets, placed at the
 * positions the table builder supplies, and returns them in two parallel lists.
 */
#include "game/scenes/table/pocket_buttons_builder.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "game/scenes/scene_objects.h"
#include "game/table/ball_physics.h"
#include "game/table/call_pocket_button_controller.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

PocketButtonParts buildPocketButtons(engine::Scene& s, const std::vector<Vec3>& pockets) {
    // Pocket buttons and called-pocket markers, over the pocket mouths.
    PocketButtonParts parts;
    for (int n = 1; n <= 6; ++n) {
        // Six pairs are made whatever the list's length: with four positions given, pockets 5 and
        // 6 fall back to the origin.
        Vec3 m = n - 1 < static_cast<int>(pockets.size()) ? pockets[n - 1] : Vec3{};
        GameObject& marker = make(s, "CalledPocket" + std::to_string(n), {m.x, m.y, -1.5f});
        sprite(marker, "pocket_marker", {0.55f, 0.55f}, "overlay");
        marker.setActive(false);
        GameObject& b = make(s, "CallPocket" + std::to_string(n), {m.x, m.y, -4.0f});
        b.setTag("callPocket");
        // The button's arrow points down; the top rail's buttons turn it up, towards their pockets.
        sprite(b, "pocket_button", {0.62f, 0.62f}, "overlay", {1, 1, 1, 0.9f}).flipY = n <= 3;
        // The touch box is 0.7 wide against a 0.62 picture, so a tap up to 0.04 outside each edge
        // still counts.
        BallPhysics::addTouchBox(b, {0.7f, 0.7f, 0.1f});
        auto& a = b.addComponent<engine::Animator>();
        engine::AnimationClip c("CallPocketShowAnimation");
        // Ends at the sprite's own alpha of 0.9, so the fade finishes at the button's normal look.
        c.track("", engine::AnimProperty::Color).key(0, Color{1, 1, 1, 0}).key(0.3f, Color{1, 1, 1, 0.9f});
        a.addClip(std::move(c));
        auto& call = b.addComponent<CallPocketButtonController>();
        call.potNumber = n;
        call.calledPocket = &marker;
        b.setActive(false);
        // Both lists grow once per pass, so index n - 1 holds pocket n in each.
        parts.buttons.emplace_back(&b);
        parts.markers.emplace_back(&marker);
    }
    return parts;
}

}  // namespace game::scenes
