#include "game/scenes/table/spin_selector_builder.h"

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_objects.h"
#include "game/table/ball_physics.h"
#include "game/table/spin_controller.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vec3;

SpinSelectorParts buildSpinSelector(engine::Scene& s) {
    // Spin: the small indicator opens the enlarged ball; the darkened background closes it.
    GameObject& small =
        make(s, "CueSpinSmall", {GameSceneLayout::spinSmallX, GameSceneLayout::spinSmallY, -2.0f});
    // Drawn at the enlarged ball's size (3.5) in its own units, so that its marker, which moves by the
    // enlarged marker's offset, stays on it at any spin.
    sprite(small, "spin_ball", {3.5f, 3.5f}, "controls");
    small.transform().setLocalScale({0.25f, 0.25f, 1});
    // The whole visible ball opens the selector (scaled like the picture).
    BallPhysics::addTouchBox(small, {3.5f, 3.5f, 0.1f});
    GameObject& circle2 = make(s, "Circle2", small.transform().position() + Vec3{0, 0, -0.01f}, &small);
    sprite(circle2, "spin_marker", {0.6f, 0.6f}, "overlay");
    GameObject& background = make(s, "SpinBackground", {0, GameSceneLayout::cameraY, -5.5f});
    sprite(background, "white", {16.0f, 9.0f}, "overlay", {0, 0, 0, 0.6f});
    BallPhysics::addTouchBox(background, {16.0f, 9.0f, 0.1f});
    {
        auto& a = background.addComponent<engine::Animator>();
        a.addClip(alphaClip("ChangeAlpha", 0.0f, 0.6f, 0.2f));
        engine::AnimationClip back = alphaClip("ChangeAlphaBackwards", 0.6f, 0.0f, 0.2f);
        back.track("", engine::AnimProperty::Active).key(0, 1).key(0.2f, 0);
        a.addClip(std::move(back));
    }
    background.addComponent<CueSpinBackgroundController>();
    GameObject& big =
        make(s, "cueSpinBallBig", {GameSceneLayout::spinBigX, GameSceneLayout::spinBigY, -6.0f});
    sprite(big, "spin_ball", {3.5f, 3.5f}, "overlay").sortingOrder = 1;
    BallPhysics::addTouchBox(big, {3.5f, 3.5f, 0.1f});
    GameObject& circle1 = make(s, "Circle1", big.transform().position() + Vec3{0, 0, -0.01f}, &big);
    sprite(circle1, "spin_marker", {0.5f, 0.5f}, "overlay").sortingOrder = 2;
    {
        auto& a = big.addComponent<engine::Animator>();
        a.addClip(alphaClip("CueSpinFade", 0.0f, 1.0f, 0.2f));
        engine::AnimationClip out = alphaClip("CueSpinFadeOut", 1.0f, 0.0f, 0.2f);
        out.track("", engine::AnimProperty::Active).key(0, 1).key(0.2f, 0);
        a.addClip(std::move(out));
    }
    auto& spin = big.addComponent<SpinController>();
    spin.circle1 = &circle1;
    spin.circle2 = &circle2;
    spin.blackRect = &background;
    auto& show = small.addComponent<CueSpinShow>();
    show.bigCueSpin = &big;
    show.blackRect = &background;
    return {small, background, big};
}

}  // namespace game::scenes
