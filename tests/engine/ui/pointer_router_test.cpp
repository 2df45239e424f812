/*
 * Checks which UI element a touch reaches, when a press becomes a click and when a drag scrolls
 * instead. Simulated touches go to the fixture's router, and listeners on the buttons count the
 * clicks. The first tests place single elements around (640, 360), the centre of the 1280 x 720
 * screen; the ScrollList tests share a list of ten buttons seen through a smaller viewport. Screen
 * y grows upwards, so a higher y is nearer the top of the list.
 */
#include "engine/ui/ui_pointer_router.h"

#include <gtest/gtest.h>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

using UiPointer = engine::testing::UiFixture;

TEST_F(UiPointer, TapOnAButtonClicksItOnce) {
    int clicks = 0;
    // Spans 590..690 by 330..390, so the tap at x = 800 misses it.
    button("b", {0, 0}, {100, 60}, &clicks);
    tap({640, 360});
    EXPECT_EQ(clicks, 1);
    tap({800, 360});  // beside it
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, ScreenPointsAreMappedThroughTheCanvasScale) {
    engine.setScreenSize({2560, 1440});  // canvas units are 2 pixels
    int clicks = 0;
    button("b", {200, 0}, {100, 60}, &clicks);  // canvas 790..890 x 330..390
    // Divided by the scale of 2 this is the canvas point (840, 360), inside the button.
    tap({1680, 720});
    EXPECT_EQ(clicks, 1);
    tap({840, 360});  // the canvas point would be inside at scale 1, not at scale 2
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, LaterSiblingCoversTheButton) {
    int clicks = 0;
    button("b", {0, 0}, {100, 60}, &clicks);
    // As the later sibling it lies above the button. It has no click handler, yet it stops the
    // touch: being a raycast target is enough to block what is underneath.
    element("cover", {0, 0}, {300, 300});
    tap({640, 360});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointer, ElementWithoutRaycastTargetLetsTouchesThrough) {
    int clicks = 0;
    button("b", {0, 0}, {100, 60}, &clicks);
    element("cover", {0, 0}, {300, 300}).getComponent<Image>()->raycastTarget = false;
    tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, HigherSortingOrderCanvasIsOnTop) {
    int below = 0, above = 0;
    GameObject& top = makeCanvas("Top", 5);
    button("a", {0, 0}, {100, 60}, &above, &top);
    button("b", {0, 0}, {100, 60}, &below);  // created later, but on the lower canvas
    tap({640, 360});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
}

TEST_F(UiPointer, LabelOnAButtonPassesTheTapToTheButton) {
    int clicks = 0;
    Button& b = button("b", {0, 0}, {100, 60}, &clicks);
    GameObject& label = engine.scene().createObject("label", &b.gameObject());
    label.addComponent<RectTransform>().stretch();
    // The label covers the button and is what the touch hits, but the click goes up to the button
    // as its parent. A covering sibling would block it instead.
    label.addComponent<Text>().raycastTarget = true;
    tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, NoClickWhenNotInteractableInactiveOrLiftedOutside) {
    int clicks = 0;
    Button& b = button("b", {0, 0}, {100, 60}, &clicks);
    b.interactable = false;
    tap({640, 360});
    EXPECT_EQ(clicks, 0);
    b.interactable = true;
    b.gameObject().setActive(false);
    tap({640, 360});
    EXPECT_EQ(clicks, 0);
    b.gameObject().setActive(true);
    // The press lands on the button and the release at x = 900, past its right edge at 690. A
    // click needs both on the button.
    drag({640, 360}, {900, 360});
    EXPECT_EQ(clicks, 0);
    // Shows that the refused touches left no state behind that would stop the next click.
    tap({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, UiClaimsTheTouchSoTheWorldDoesNotSeeIt) {
    element("panel", {0, 0}, {100, 100});
    EXPECT_TRUE(UiPointerRouter::hitTest(engine.scene(), {640, 360}).has_value());
    engine.input().queueDown(3, {640, 360});
    frame();
    // The router keeps a claimed touch by its id from down to up. Touch 4 lands at (10, 10),
    // outside the panel's 590..690 by 310..410, so it is not claimed.
    EXPECT_TRUE(router.holds(3));
    engine.input().queueUp(3, {640, 360});
    frame();
    EXPECT_FALSE(router.holds(3));
    engine.input().queueDown(4, {10, 10});
    frame();
    EXPECT_FALSE(router.holds(4));
}

TEST_F(UiPointer, ClickHandlerMayRebindTheButton) {
    int first = 0, second = 0;
    Button& b = button("b", {0, 0}, {100, 60}, &first);
    // Empties and refills the listener list while that list is being called. The new listener must
    // wait for the next click: if it ran at once, second would be 2 after the two taps.
    b.addListener([&] {
        b.removeAllListeners();
        b.addListener([&] { ++second; });
    });
    tap({640, 360});
    tap({640, 360});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

struct ScrollList : engine::testing::UiFixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int clicks[10] = {};
    // A 200x200 viewport in the middle of the screen over a 200x1000 list of ten 100-high buttons.
    ScrollList() {
        GameObject& view = element("view", {0, 0}, {200, 200});
        scroll = &view.addComponent<ScrollRect>();
        GameObject& c = engine.scene().createObject("content", &view);
        content = &c.addComponent<RectTransform>();
        // Anchored along the viewport's top edge with the pivot at its own top, so the size delta
        // of (0, 1000) makes it as wide as the viewport and lets it hang down 1000 units.
        content->set({0, 1}, {1, 1}, {0, 0}, {0, 1000}, {0.5f, 1});
        scroll->content = content;
        for (int i = 0; i < 10; ++i) {
            GameObject& item = engine.scene().createObject("item" + std::to_string(i), &c);
            // The centre of item i lies 50 + 100 * i below the top of the content, so item 0
            // covers 0..100 and item 9 covers 900..1000.
            item.addComponent<RectTransform>().set({0, 1}, {1, 1}, {0, -50.0f - 100.0f * i}, {0, 100});
            item.addComponent<Image>();
            int* counter = &clicks[i];
            // Captures the pointer by value, because a reference to counter would dangle after
            // this turn of the loop.
            item.addComponent<Button>().addListener([counter] { ++*counter; });
        }
        // A vertical position of 1 is the top of the list and 0 the bottom.
        scroll->setNormalizedPosition({0, 1});
    }
};

TEST_F(ScrollList, TopPositionShowsTheFirstItems) {
    // The viewport spans 260 to 460 on y, so item 0 fills 360..460 and item 1 fills 260..360.
    tap({640, 410});  // upper half of the viewport: item 0
    EXPECT_EQ(clicks[0], 1);
    tap({640, 310});
    EXPECT_EQ(clicks[1], 1);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollList, ItemsOutsideTheViewportAreClippedFromTouches) {
    tap({640, 210});  // below the viewport, where item 2 lies unseen
    EXPECT_EQ(clicks[2], 0);
}

TEST_F(ScrollList, DraggingOverAButtonScrollsInsteadOfClicking) {
    // The finger moves up 200 and takes the content along, so item 2 goes from 160..260 to
    // 360..460, where the later tap finds it. The press began on a button, but the drag cancels
    // its click.
    drag({640, 300}, {640, 500});
    for (int c : clicks) EXPECT_EQ(c, 0);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1.0f);
    // Measured from the viewport's centre: its top edge is at 100, and 200 have been scrolled.
    EXPECT_NEAR(content->transform().localPosition().y, 100.0f + 200.0f, 1e-3);  // top edge moved up 200
    tap({640, 410});  // item 2 is now at the top of the viewport
    EXPECT_EQ(clicks[2], 1);
}

TEST_F(ScrollList, NormalizedPositionIsClampedAndBottomShowsTheLastItem) {
    // Clamped to 0, which scrolls by the full range of 1000 - 200 = 800 and brings item 9 to
    // 260..360.
    scroll->setNormalizedPosition({0, -3});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    tap({640, 310});
    EXPECT_EQ(clicks[9], 1);
    // Pulls by 1100, more than the range of 800, so the position has to be clamped during a drag
    // too.
    drag({640, 450}, {640, -650});  // a long pull down stops at the top
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

}  // namespace
