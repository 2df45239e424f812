// Drawing only what changed, in a real window: the same sequence of frames of the real table (the
// bench's break: the cue turned and pulled, the balls running; besides, a cue and guide lines moving,
// texts and a clock ring changing, a panel hidden and shown again, a scroll view's content moving under
// its clip, the frame resized and restored) drawn once with damage drawing and once with every frame
// drawn whole must give the very same pixels, frame by frame, while most damage-drawn frames draw only
// a small part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene_physics/scene_physics.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_pointer_router.h"
#include "game/art/game_art.h"
#include "table_frames.h"
#include "x_server.h"

using namespace engine;
using namespace game;

namespace {

// The cue turns and is pulled back in the first frames; the shot is struck near frame 37.
constexpr int kFrames = 90;
constexpr int kResize = 60, kRestore = 70;

struct Frame {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    GlRenderer::Stats stats;
};

// Extra things the test moves, added to the table once it has loaded: the same for both runs.
void addExtras(Scene& s) {
    GameObject& cue = s.createObject("TestCue");
    auto& cr = cue.addComponent<SpriteRenderer>();
    cr.sprite = SpriteRegistry::global().get(cueSpriteName(2));
    cr.sortingLayerName = "tableLayer";
    cr.sortingOrder = 10;
    GameObject& aim = s.createObject("TestAim");
    auto& line = aim.addComponent<LineRenderer>();
    line.sortingLayerName = "tableLayer";
    line.sortingOrder = 5;
    line.setWidth(0.035f);
    GameObject& ring = s.createObject("TestRing");
    auto& circle = ring.addComponent<LineRenderer>();
    circle.useWorldSpace = false;
    circle.loop = true;
    circle.sortingLayerName = "tableLayer";
    circle.sortingOrder = 5;
    circle.setWidth(0.03f);
    std::vector<Vec3> points;
    for (int i = 0; i < 20; ++i) {
        float a = static_cast<float>(i) * 0.314159f;
        points.push_back({std::sin(a) * 0.15f, std::cos(a) * 0.15f, 0});
    }
    circle.setPositions(points);
    // A scroll view whose content moves under its clip: draws limited by their own scissor.
    GameObject* canvas = s.find("HUD");
    if (!canvas) return;
    GameObject& view = s.createObject("TestView", canvas);
    view.addComponent<RectTransform>().set({0, 0}, {0, 0}, {640, 200}, {180, 120});
    auto& scroll = view.addComponent<ScrollRect>();
    GameObject& content = s.createObject("TestContent", &view);
    auto& rect = content.addComponent<RectTransform>();
    rect.set({0, 1}, {1, 1}, {0, 0}, {0, 400}, {0.5f, 1});
    content.addComponent<Image>().color = {0.2f, 0.4f, 0.9f, 0.8f};
    scroll.content = &rect;
    GameObject& words = s.createObject("TestWords", &content);
    words.addComponent<RectTransform>().set({0, 1}, {1, 1}, {0, -30}, {0, 60}, {0.5f, 1});
    auto& text = words.addComponent<Text>();
    text.text = "Scrolled text";
    text.fontSize = 24;
}

// What the test changes before frame `i`, besides the balls running on their own.
void script(Engine& engine, GlRenderer& renderer, int i) {
    Scene& s = engine.scene();
    float t = static_cast<float>(i);
    if (GameObject* cue = s.find("TestCue")) {
        cue->transform().setPosition({-3.0f + 0.02f * t, -0.5f, 0});
        cue->transform().setRotation(Quat::angleAxis(10.0f + 3.0f * t, {0, 0, 1}));
    }
    if (GameObject* aim = s.find("TestAim")) {
        auto* line = aim->getComponent<LineRenderer>();
        float a = 0.05f * t;
        line->setPositions({{-3.0f, -0.5f, 0}, {-3.0f + 3.0f * std::cos(a), -0.5f + 3.0f * std::sin(a), 0}});
        line->setColor(i % 6 < 3 ? Color{1, 1, 1, 0.9f} : Color{0.55f, 0.85f, 1.0f, 0.85f});
    }
    if (GameObject* ring = s.find("TestRing")) ring->transform().setPosition({1.0f, 1.0f - 0.04f * t, 0});
    if (GameObject* prize = s.find("PrizeText")) prize->getComponent<Text>()->text = std::to_string(60 - i);
    if (GameObject* name = s.find("Name1"))
        name->getComponent<Text>()->text = "Player " + std::to_string(i / 5);
    if (GameObject* clock = s.find("AvatarClock1"))
        clock->getComponent<Image>()->setFillAmount(1.0f - t / kFrames);
    if (GameObject* panel = s.find("PlayerPanel2")) panel->setActive(i < 12 || i >= 20);
    if (GameObject* content = s.find("TestContent"))
        content->getComponent<RectTransform>()->setAnchoredPosition({0, 6.0f * t});
    if (i == kResize || i == kRestore) {
        int w = i == kResize ? 1000 : 1280, h = i == kResize ? 600 : 720;
        renderer.setViewport(w, h);
        engine.setScreenSize({static_cast<float>(w), static_cast<float>(h)});
    }
}

struct DamageDrawing : ::testing::Test {
    void SetUp() override {
        std::string reason;
        if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
    }
    // Runs the sequence in a window of its own and keeps every frame.
    std::vector<Frame> run(bool damage, bool& kept) {
        std::vector<Frame> frames;
        Engine engine;
        SdlBackend backend(engine);
        WindowConfig cfg;
        cfg.vsync = false;
        cfg.audio = false;
        std::string error;
        EXPECT_TRUE(backend.open(cfg, error)) << error;
        if (!error.empty()) return frames;
        kept = backend.renderer().backBufferKept();
        backend.renderer().setDamageEnabled(damage);
        ScenePhysics physics;
        engine.setPhysics(&physics);
        UiPointerRouter router(engine);
        window_test::TableFrames table(backend);
        table.before = [&](int i) {
            if (i == 0) addExtras(engine.scene());
            script(engine, backend.renderer(), i);
        };
        table.after = [&](int i) {
            Frame f;
            EXPECT_TRUE(backend.renderer().readPixels(f.rgba, f.width, f.height));
            f.stats = backend.renderer().stats();
            frames.push_back(std::move(f));
            return i + 1 < kFrames;
        };
        EXPECT_TRUE(table.play(engine));
        EXPECT_TRUE(table.logged("shot")) << "the break was not struck within the test's frames";
        engine.setPhysics(nullptr);
        return frames;
    }
};

TEST_F(DamageDrawing, FramesDrawnWhereTheyChangedEqualFramesDrawnWhole) {
    bool kept = false, unused = false;
    std::vector<Frame> partial = run(true, kept);
    if (!kept) GTEST_SKIP() << "this window does not keep its back buffer: every frame is drawn whole";
    std::vector<Frame> whole = run(false, unused);
    ASSERT_EQ(partial.size(), static_cast<std::size_t>(kFrames));
    ASSERT_EQ(whole.size(), partial.size());
    int small = 0;
    std::string large;
    for (int i = 0; i < kFrames; ++i) {
        const Frame& a = partial[static_cast<std::size_t>(i)];
        const Frame& b = whole[static_cast<std::size_t>(i)];
        EXPECT_TRUE(b.stats.wholeFrame) << "frame " << i;
        ASSERT_EQ(a.width, b.width) << "frame " << i;
        ASSERT_EQ(a.height, b.height) << "frame " << i;
        std::size_t differing = 0;
        int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
        for (std::size_t p = 0; p < a.rgba.size(); p += 4) {
            if (std::memcmp(&a.rgba[p], &b.rgba[p], 4) == 0) continue;
            ++differing;
            int x = static_cast<int>(p / 4) % a.width, y = static_cast<int>(p / 4) / a.width;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        EXPECT_EQ(differing, 0u) << "frame " << i << ": pixels differ within x " << x0 << ".." << x1 << ", y "
                                 << y0 << ".." << y1 << " (" << a.stats.regions << " regions drawn)";
        if (!a.stats.wholeFrame && a.stats.drawnFraction < 0.35)
            ++small;
        else
            large += " " + std::to_string(i);
    }
    // The first frames, the frames the cue turns in (its guide lines span the table), the frames the
    // backdrop was built in and the frames after each resize are drawn whole or nearly so; every other
    // frame must draw only around what moved.
    EXPECT_GE(small, kFrames - 12) << "frames drawn whole or nearly:" << large;
    // A resized frame is always drawn whole.
    EXPECT_TRUE(partial[kResize].stats.wholeFrame);
    EXPECT_TRUE(partial[kRestore].stats.wholeFrame);
}

}  // namespace
