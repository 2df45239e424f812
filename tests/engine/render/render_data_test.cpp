/*
 * Checks the values that the line, sprite and ball renderers work out before drawing: points,
 * sizes, layer order and visibility. Components sit on objects in the scene of a local Engine, and
 * no frame is run. The sprite and sorting-layer registries are global, so the sprite one test adds
 * there can be seen by later tests in the same process.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/ball_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

TEST(LineRendererData, LocalPointsFollowTheObjectTransform) {
    Engine engine;
    GameObject& o = engine.scene().createObject("circle");
    o.transform().setPosition({2, 1, 0});
    auto& lr = o.addComponent<LineRenderer>();
    // The points are now relative to the object at (2, 1), so (1, 0) becomes (3, 1) and (0, 1)
    // becomes (2, 2).
    lr.useWorldSpace = false;
    lr.setPositionCount(2);
    lr.setPosition(0, {1, 0, 0});
    lr.setPosition(1, {0, 1, 0});
    lr.setPosition(7, {9, 9, 9});  // out of range: ignored
    auto w = lr.worldPositions();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], (Vec3{3, 1, 0}));
    EXPECT_EQ(w[1], (Vec3{2, 2, 0}));
    // An out-of-range read gives a zero vector, which a caller can't tell from a real point at the
    // origin.
    EXPECT_EQ(lr.getPosition(7), Vec3{});
}

TEST(SpriteData, SpriteSizeInUnitsComesFromPixelsPerUnit) {
    auto tex = std::make_shared<Texture>(64, 32);
    // 64 x 32 pixels at 32 pixels per unit make 2 x 1 units.
    auto s = makeSprite("cloth", tex, 32);
    EXPECT_EQ(s->worldSize(), (Vec2{2, 1}));
    Engine engine;
    auto& sr = engine.scene().createObject("t").addComponent<SpriteRenderer>();
    sr.sprite = s;
    EXPECT_EQ(sr.localSize(), (Vec2{2, 1}));
    // A drawSize that has been set replaces the sprite's own size; until then localSize() takes
    // the size from the sprite.
    sr.drawSize = {5, 3};
    EXPECT_EQ(sr.localSize(), (Vec2{5, 3}));
}

TEST(SpriteData, RegistryReturnsNullForMissingNames) {
    auto& reg = SpriteRegistry::global();
    reg.add(makeSprite("test_only_sprite", std::make_shared<Texture>(2, 2)));
    EXPECT_TRUE(reg.get("test_only_sprite"));
    EXPECT_FALSE(reg.get("no_such_sprite"));
}

TEST(SortingLayerData, TableLayerDrawsOverDefaultAndUnknownLayersGoOnTop) {
    auto& layers = SortingLayers::global();
    EXPECT_LT(layers.index("Default"), layers.index("tableLayer"));
    // An undeclared name still gets an index, above the table layer, so a misspelt layer shows on
    // top and is not hidden under the table.
    EXPECT_GT(layers.index("SomethingNew"), layers.index("tableLayer"));
}

TEST(BallRendererData, RadiusScalesWithTheTransformAndDisablingHidesIt) {
    Engine engine;
    GameObject& ball = engine.scene().createObject("Ball1");
    ball.transform().setLocalScale({0.3f, 0.3f, 0.3f});
    auto& br = ball.addComponent<BallRenderer>();
    // The scale of 0.3 is applied to a base radius of 0.5, which gives 0.15.
    EXPECT_FLOAT_EQ(br.worldRadius(), 0.15f);
    EXPECT_TRUE(br.isVisible());
    br.setEnabled(false);
    EXPECT_FALSE(br.isVisible());
}

}  // namespace
