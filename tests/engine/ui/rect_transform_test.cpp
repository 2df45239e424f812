/*
 * Checks how anchors, pivot, offset and size delta place a rectangle, and how the canvas scale
 * follows the screen. The size is the distance between the anchors plus the size delta, and the
 * anchored position is the offset of the pivot from the anchor. A table of cases compares corners
 * on a 1280 x 720 canvas; the other tests change the screen, a transform or a parent's scale and
 * read the result back.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;

namespace {

struct RectCase {
    // The pivot comes third here but last in the call to set(), so take care with the order when
    // adding a case.
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    UiRect expected;  // canvas space, on a 1280x720 canvas
};

class RectTransformPlacement : public engine::testing::UiFixture,
                               public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectTransformPlacement, PlacesTheRectangleInCanvasSpace) {
    const RectCase& c = GetParam();
    GameObject& o = engine.scene().createObject("e", canvasObject);
    auto& rt = o.addComponent<RectTransform>();
    rt.set(c.anchorMin, c.anchorMax, c.anchored, c.sizeDelta, c.pivot);
    // Corner 0 is the lower left and corner 2 the upper right, so these two fix all four edges.
    Vec3 corners[4];
    rt.worldCorners(corners);
    EXPECT_NEAR(corners[0].x, c.expected.xMin, 1e-3);
    EXPECT_NEAR(corners[0].y, c.expected.yMin, 1e-3);
    EXPECT_NEAR(corners[2].x, c.expected.xMax, 1e-3);
    EXPECT_NEAR(corners[2].y, c.expected.yMax, 1e-3);
}

// In the second case the anchor is (0, 720), the offset puts the top-left pivot at (10, 710), and
// a size of 200 x 100 gives 10..210 by 610..710. In the fourth the anchors are 1280 apart, so the
// width is 1280 - 20 = 1260, centred on 640: 10..1270.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectTransformPlacement,
    ::testing::Values(
        // centred 100x50 box
        RectCase{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 690, 385}},
        // top-left corner anchor, pivot at its top-left, 10 units in
        RectCase{{0, 1}, {0, 1}, {0, 1}, {10, -10}, {200, 100}, {10, 610, 210, 710}},
        // bottom-right corner, pivot bottom-right
        RectCase{{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {60, 40}, {1200, 20, 1260, 60}},
        // stretched across the top with 10-unit margins, 80 high
        RectCase{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-20, 80}, {10, 640, 1270, 720}},
        // full stretch
        RectCase{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}}));

using RectTransformLayout = engine::testing::UiFixture;

TEST_F(RectTransformLayout, CornerAnchoredElementFollowsTheScreenWhenItsAspectChanges) {
    GameObject& o = engine.scene().createObject("corner", canvasObject);
    auto& rt = o.addComponent<RectTransform>();
    // Both anchors sit in the top-right corner, so the offset of -50 is counted from the right and
    // top edges, wherever these move.
    rt.set({1, 1}, {1, 1}, {-50, -50}, {40, 40});
    engine.setScreenSize({1600, 720});  // wider phone: canvas becomes wider in canvas units
    // No frame is run here, so the layout for the new screen size is asked for directly.
    canvasObject->getComponent<Canvas>()->layout();
    Vec2 canvasSize = canvasObject->getComponent<Canvas>()->canvasSize();
    Vec2 p = rt.canvasPosition();
    EXPECT_NEAR(p.x, canvasSize.x - 50, 1e-3);
    EXPECT_NEAR(p.y, canvasSize.y - 50, 1e-3);
    EXPECT_EQ(rt.anchoredPosition(), (Vec2{-50, -50}));
}

TEST_F(RectTransformLayout, MovingTheTransformDirectlyIsReadBackAsTheAnchoredPosition) {
    GameObject& parent = element("panel", {100, 0}, {300, 300});
    GameObject& child = engine.scene().createObject("child", &parent);
    auto& rt = child.addComponent<RectTransform>();
    rt.set({0, 0}, {0, 0}, {10, 10}, {20, 20});
    Vec3 lp = child.transform().localPosition();
    // The anchored position must now read 10 + 25 = 35, taken from the transform. The layout()
    // further down shows that the move lasts: a layout working from the old 10 would put the child
    // back.
    child.transform().setLocalPosition({lp.x + 25, lp.y, lp.z});
    EXPECT_NEAR(rt.anchoredPosition().x, 35, 1e-4);
    canvasObject->getComponent<Canvas>()->layout();
    EXPECT_NEAR(child.transform().localPosition().x, lp.x + 25, 1e-4);
}

TEST_F(RectTransformLayout, ScaledParentScalesTheChildHitArea) {
    GameObject& parent = element("panel", {0, 0}, {200, 200});
    parent.transform().setLocalScale({2, 2, 1});
    GameObject& child = element("child", {40, 0}, {20, 20}, &parent);
    auto* rt = child.getComponent<RectTransform>();
    // centre at 640 + 2*40 = 720; half width 2*10 = 20
    EXPECT_TRUE(rt->containsCanvasPoint({738, 360}));
    // The scaled right edge is at 740, so the two points lie just inside and just outside. Without
    // the parent's scale the child would span 670..690 and both would miss.
    EXPECT_FALSE(rt->containsCanvasPoint({742, 360}));
}

TEST(CanvasScale, MatchBlendsWidthAndHeightScales) {
    Engine engine;
    GameObject& o = engine.scene().createObject("c");
    o.addComponent<RectTransform>();
    auto& c = o.addComponent<Canvas>();
    engine.setScreenSize({2560, 720});  // width x2, height x1
    c.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(c.scaleFactor(), 2.0f);
    c.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(c.scaleFactor(), 1.0f);
    c.matchWidthOrHeight = 0.5f;
    // Halfway the two scales are blended as a geometric mean, sqrt(2 * 1) = 1.414; a plain average
    // would give 1.5.
    EXPECT_NEAR(c.scaleFactor(), std::sqrt(2.0f), 1e-5);
}

}  // namespace
