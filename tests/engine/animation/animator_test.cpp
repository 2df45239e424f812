/*
 * Plays clips on a live engine and reads back the transform, the colours and the event calls they
 * leave behind. The fixture builds one object and a half-second "Show" clip that scales and fades
 * it in; tests add further clips where needed. A clip has to be added before play can name it, and
 * time advances only through frames of 0.1 s, so an expected value is the elapsed time over the
 * clip's length.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

struct AnimatorTest : ::testing::Test {
    Engine engine;
    // The engine must stay declared first: these references are initialised from it in declaration
    // order.
    GameObject& obj = engine.scene().createObject("msg");
    Animator& anim = obj.addComponent<Animator>();
    Image& image = obj.addComponent<Image>();
    AnimatorTest() {
        engine.time().fixedDeltaTime = 0;
        obj.addComponent<RectTransform>();
        AnimationClip show("Show");
        show.track("", AnimProperty::Scale).key(0, Vec2{0, 0}).key(0.5f, Vec2{1, 1});
        show.track("", AnimProperty::Alpha).key(0, 0.0f).key(0.5f, 1.0f);
        // The event is given no time of its own; it fires when the clip reaches its end.
        show.event("shown");
        anim.addClip(show);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.1f);
    }
};

TEST_F(AnimatorTest, PlayAppliesTheFirstPoseAtOnceAndInterpolates) {
    image.color = {0.2f, 0.4f, 0.6f, 1};
    ASSERT_TRUE(anim.play("Show"));
    // The scale keys are Vec2, so they drive x and y and leave z at 1.
    EXPECT_EQ(obj.transform().localScale(), (Vec3{0, 0, 1}));
    EXPECT_EQ(image.color.a, 0.0f);
    // 0.2 s into a 0.5 s ramp from 0 to 1 gives 0.4 for both tracks.
    frames(2);
    EXPECT_NEAR(obj.transform().localScale().x, 0.4f, 1e-4);
    EXPECT_NEAR(image.color.a, 0.4f, 1e-4);
    EXPECT_EQ(image.color.r, 0.2f);  // an alpha key leaves the colour alone
    EXPECT_TRUE(anim.isPlaying("Show"));
}

TEST_F(AnimatorTest, ClipEndsHoldingItsLastPoseAndCallsTheEndEventOnce) {
    int shown = 0;
    anim.bindEvent("shown", [&] { ++shown; });
    anim.play("Show");
    // 1.0 s is twice the clip's length, so a repeated event or a pose that moved on after the end
    // would show.
    frames(10);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(obj.transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(shown, 1);
}

TEST_F(AnimatorTest, PlayRestartsFromTheBeginning) {
    anim.play("Show");
    // At 0.3 s the scale has reached 0.6, so a zero after the second play can only come from the
    // restart.
    frames(3);
    anim.play("Show");
    EXPECT_EQ(obj.transform().localScale().x, 0.0f);
    EXPECT_EQ(anim.playTime(), 0.0f);
}

TEST_F(AnimatorTest, EventReachesReceiverComponentsOnTheObject) {
    struct Receiver : Component, AnimationEventReceiver {
        std::vector<std::string> got;
        bool onAnimationEvent(const std::string& f) override {
            got.push_back(f);
            return f == "shown";
        }
    };
    // No handler is bound here: the event has to find the component through the receiver
    // interface.
    auto& r = obj.addComponent<Receiver>();
    anim.play("Show");
    frames(6);
    EXPECT_EQ(r.got, (std::vector<std::string>{"shown"}));
}

TEST_F(AnimatorTest, EventHandlerMayStartAnotherClip) {
    AnimationClip hide("Hide");
    hide.track("", AnimProperty::Alpha).key(0, 1.0f).key(1.0f, 0.0f);
    anim.addClip(hide);
    // The handler calls play while the animator is still delivering the event of the clip that
    // ended.
    anim.bindEvent("shown", [&] { anim.play("Hide"); });
    anim.play("Show");
    frames(5);
    EXPECT_TRUE(anim.isPlaying("Hide"));
    // "Hide" began as "Show" ended at 0.5 s, so five more frames bring it halfway through its one
    // second.
    frames(5);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-4);
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventEveryCycle) {
    AnimationClip pulse("Pulse");
    pulse.loop = true;
    pulse.track("", AnimProperty::Alpha).key(0, 0.0f).key(0.4f, 1.0f);
    pulse.event("beat");
    anim.addClip(pulse);
    int beats = 0;
    anim.bindEvent("beat", [&] { ++beats; });
    anim.play("Pulse");
    frames(10);  // 1.0 s: ends of cycles at 0.4 and 0.8
    EXPECT_EQ(beats, 2);
    EXPECT_TRUE(anim.isPlaying());
}

TEST_F(AnimatorTest, TracksReachChildrenByPathAndTintSprites) {
    GameObject& child = engine.scene().createObject("Ring", &obj);
    auto& sr = child.addComponent<SpriteRenderer>();
    AnimationClip fade("Fade");
    fade.track("Ring", AnimProperty::Color).key(0, Color{1, 0, 0, 1}).key(1, Color{1, 0, 0, 0});
    fade.track("Ring", AnimProperty::Position).key(0, Vec3{0, 0, 0}).key(1, Vec3{2, 0, 0});
    // No child has this name; the track must be passed over without holding up the others.
    fade.track("Missing", AnimProperty::Alpha).key(0, 1.0f);
    anim.addClip(fade);
    anim.play("Fade");
    frames(5);
    EXPECT_NEAR(sr.color.a, 0.5f, 1e-4);
    EXPECT_EQ(sr.color.g, 0.0f);
    EXPECT_NEAR(child.transform().localPosition().x, 1.0f, 1e-4);
}

TEST_F(AnimatorTest, UnknownClipIsRefused) {
    EXPECT_FALSE(anim.play("Nope"));
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimatorTest, ZeroTimeScaleFreezesGameTimeClipsButNotUnscaledOnes) {
    engine.time().timeScale = 0;
    anim.play("Show");
    frames(2);
    EXPECT_EQ(obj.transform().localScale().x, 0.0f);
    // Switched while the clip is playing: the two frozen frames count for nothing, and the next
    // two give 0.2 / 0.5 = 0.4.
    anim.unscaledTime = true;
    frames(2);
    EXPECT_NEAR(obj.transform().localScale().x, 0.4f, 1e-4);
}

}  // namespace
