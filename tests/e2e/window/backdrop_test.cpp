// The renderer's backdrop in a real window, on the real table: a frame that copies the still table
// from the backdrop must be the frame drawn in full, while balls run, after the table's picture changes
// and after a resize.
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
#include "engine/render/sprite_renderer.h"
#include "engine/scene_physics/scene_physics.h"
#include "engine/ui/ui_pointer_router.h"
#include "game/art/game_art.h"
#include "table_frames.h"
#include "x_server.h"

using namespace engine;

namespace {

struct Pixels {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
};

// Frames after the break's strike before the checks start: the cue, the guide lines and the placement
// area have gone and only the balls (and their shadows) move.
constexpr int kSettle = 10;

struct Backdrop : ::testing::Test {
    Engine engine;
    std::unique_ptr<SdlBackend> backend;
    ScenePhysics physics;
    std::unique_ptr<UiPointerRouter> router;

    void SetUp() override {
        std::string reason;
        if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
        backend = std::make_unique<SdlBackend>(engine);
        WindowConfig cfg;
        cfg.vsync = false;
        cfg.audio = false;
        std::string error;
        ASSERT_TRUE(backend->open(cfg, error)) << error;
        engine.setPhysics(&physics);
        router = std::make_unique<UiPointerRouter>(engine);
    }
    void TearDown() override {
        router.reset();
        backend.reset();
        engine.setPhysics(nullptr);
    }
    GlRenderer& renderer() { return backend->renderer(); }
    // Plays the bench's break; `check(n)` runs after the n-th frame (0, 1, ...) counted from kSettle
    // frames after the strike, until it returns false.
    void whileBallsRun(const std::function<bool(int)>& check) {
        window_test::TableFrames table(*backend);
        int struckAt = -1;
        table.after = [&](int i) {
            if (struckAt < 0 && table.logged("shot")) struckAt = i;
            if (struckAt < 0 || i < struckAt + kSettle) return i < 600;
            return check(i - struckAt - kSettle);
        };
        ASSERT_TRUE(table.play(engine));
        ASSERT_GE(struckAt, 0) << "the break was not struck";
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
    int kept = 0;
    whileBallsRun([&](int n) {
        if (n == 0) {
            // The table stands still behind the running balls: it is drawn from the backdrop.
            kept = renderer().stats().backdropSprites;
            EXPECT_GE(kept, 1);
            return true;
        }
        // The table stays in the backdrop: it is not drawn anew while only the balls move.
        EXPECT_EQ(renderer().stats().backdropSprites, kept) << "frame " << n;
        EXPECT_EQ(renderer().stats().backdropBuilds, 0) << "frame " << n;
        if (n % 4 == 3) expectSameAsFullDraw("frame " + std::to_string(n));
        return n < 12;
    });
}

TEST_F(Backdrop, NewTablePictureShowsAtOnceAndIsKeptFromTheNextFrame) {
    Pixels green;
    whileBallsRun([&](int n) {
        if (n == 0) {
            green = grab();
            GameObject* table = engine.scene().find("Table");
            EXPECT_TRUE(table);
            auto* cloth = table ? table->getComponent<SpriteRenderer>() : nullptr;
            EXPECT_TRUE(cloth);
            if (!cloth) return false;
            cloth->sprite = SpriteRegistry::global().get(game::clothSpriteName(2));
            return true;
        }
        if (n == 1) {
            EXPECT_EQ(renderer().stats().backdropSprites, 0);
            Pixels changed = grab();
            // The cloth between the spots took the new table's colour in the very frame it changed.
            std::size_t middle =
                (static_cast<std::size_t>(changed.height / 2 + 60) * changed.width + changed.width / 4) * 4;
            EXPECT_NE(changed.rgba[middle], green.rgba[middle]);
            expectSameAsFullDraw("the frame the picture changed");
            return true;
        }
        EXPECT_EQ(renderer().stats().backdropBuilds, 1);
        expectSameAsFullDraw("the frame after");
        return false;
    });
}

TEST_F(Backdrop, ResizedFrameIsDrawnAtItsNewSize) {
    whileBallsRun([&](int n) {
        if (n == 0) {
            renderer().setViewport(800, 450);
            return true;
        }
        if (n < 2) return true;
        EXPECT_GE(renderer().stats().backdropSprites, 1);
        Pixels small = grab();
        EXPECT_EQ(small.width, 800);
        EXPECT_EQ(small.height, 450);
        expectSameAsFullDraw("after the resize");
        return false;
    });
}

}  // namespace
