// The renderer's backdrop in a real window: a frame that copies the still table from the backdrop must
// be the frame drawn in full, while balls run, after the table's picture changes and after a resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "game/art/game_art.h"
#include "game/utils/render_showcase.h"
#include "x_server.h"

using namespace engine;
using namespace game;

namespace {

struct Pixels {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
};

struct Backdrop : ::testing::Test {
    Engine engine;
    std::unique_ptr<SdlBackend> backend;

    void SetUp() override {
        std::string reason;
        if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
        backend = std::make_unique<SdlBackend>(engine);
        WindowConfig cfg;
        cfg.vsync = false;
        cfg.audio = false;
        std::string error;
        ASSERT_TRUE(backend->open(cfg, error)) << error;
        // The table scene of another test may have left its own layer order behind.
        SortingLayers::global().setOrder({"Background", "Default", "tableLayer", "Foreground"});
        engine.scenes().registerScene("Break", [](Scene& s) { game::buildRenderShowcase(s, "break"); });
        ASSERT_TRUE(engine.scenes().loadNow("Break"));
    }
    void TearDown() override { backend.reset(); }
    GlRenderer& renderer() { return backend->renderer(); }
    void frame() {
        backend->pumpEvents();
        engine.frame(1.0f / 60);
        backend->present();
    }
    Pixels grab() {
        Pixels p;
        EXPECT_TRUE(renderer().readPixels(p.rgba, p.width, p.height));
        return p;
    }
    // The frame just drawn against the same scene drawn again with every sprite drawn in full.
    void expectSameAsFullDraw(const std::string& when) {
        Pixels fast = grab();
        renderer().setBackdropEnabled(false);
        renderer().render(engine.scene());
        Pixels full = grab();
        renderer().setBackdropEnabled(true);
        ASSERT_EQ(fast.width, full.width) << when;
        ASSERT_EQ(fast.height, full.height) << when;
        // Blending into the backdrop's texture and into the window may round apart by one level
        // in a few pixels; anything missing, stale or moved differs by far more.
        std::size_t differing = 0;
        int worst = 0;
        for (std::size_t i = 0; i < fast.rgba.size(); ++i) {
            int d = std::abs(static_cast<int>(fast.rgba[i]) - static_cast<int>(full.rgba[i]));
            worst = std::max(worst, d);
            if (d > 0) ++differing;
        }
        EXPECT_LE(worst, 1) << when;
        EXPECT_LT(differing, fast.rgba.size() / 1000) << when;
    }
};

TEST_F(Backdrop, FrameFromTheBackdropEqualsTheFrameDrawnInFullWhileBallsRun) {
    frame();
    EXPECT_EQ(renderer().stats().backdropSprites, 0);  // nothing has stood still for a frame yet
    frame();
    EXPECT_EQ(renderer().stats().backdropSprites, 1);
    EXPECT_EQ(renderer().stats().backdropBuilds, 1);
    for (int i = 0; i < 12; ++i) {
        frame();
        // The table stays in the backdrop: it is not drawn anew while only the balls move.
        EXPECT_EQ(renderer().stats().backdropSprites, 1);
        EXPECT_EQ(renderer().stats().backdropBuilds, 0);
        if (i % 4 == 3) expectSameAsFullDraw("frame " + std::to_string(i + 3));
    }
}

TEST_F(Backdrop, NewTablePictureShowsAtOnceAndIsKeptFromTheNextFrame) {
    frame();
    frame();
    frame();
    Pixels green = grab();
    GameObject* table = engine.scene().find("Table");
    ASSERT_TRUE(table);
    auto* cloth = table->getComponent<SpriteRenderer>();
    ASSERT_TRUE(cloth);
    cloth->sprite = SpriteRegistry::global().get(clothSpriteName(2));
    frame();
    EXPECT_EQ(renderer().stats().backdropSprites, 0);
    Pixels changed = grab();
    // The middle of the cloth took the new table's colour in the very frame it changed.
    std::size_t middle =
        (static_cast<std::size_t>(changed.height / 2) * changed.width + changed.width / 4) * 4;
    EXPECT_NE(changed.rgba[middle], green.rgba[middle]);
    expectSameAsFullDraw("the frame the picture changed");
    frame();
    EXPECT_EQ(renderer().stats().backdropBuilds, 1);
    expectSameAsFullDraw("the frame after");
}

TEST_F(Backdrop, ResizedFrameIsDrawnAtItsNewSize) {
    frame();
    frame();
    renderer().setViewport(800, 450);
    frame();
    frame();
    EXPECT_EQ(renderer().stats().backdropSprites, 1);
    Pixels small = grab();
    EXPECT_EQ(small.width, 800);
    EXPECT_EQ(small.height, 450);
    expectSameAsFullDraw("after the resize");
}

}  // namespace
