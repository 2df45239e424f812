// The game's window end to end: a real SDL window and GL context (Mesa's software GL under Xvfb),
// real SDL events pushed into the queue, pictures read back from the frame buffer.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/ball_renderer.h"
#include "engine/render/png_writer.h"
#include "engine/render/sprite.h"
#include "engine/scene_physics/scene_physics.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_pointer_router.h"
#include "game/scenario/scenario_runner.h"
#include "table_frames.h"
#include "x_server.h"

using namespace engine;

namespace {

struct Window : ::testing::Test {
    Engine engine;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<UiPointerRouter> router;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brimvale_window_" + std::to_string(getpid()));

    void SetUp() override {
        std::string reason;
        if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
        std::filesystem::create_directories(dir);
        backend = std::make_unique<SdlBackend>(engine);
        WindowConfig cfg;
        cfg.vsync = false;
        cfg.audio = false;
        std::string error;
        ASSERT_TRUE(backend->open(cfg, error)) << error;
        router = std::make_unique<UiPointerRouter>(engine);
    }
    void TearDown() override {
        router.reset();
        backend.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frame() {
        backend->pumpEvents();
        engine.frame(1.0f / 60);
        backend->present();
    }
    std::shared_ptr<Texture> grab() {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(backend->renderer().readPixels(rgba, w, h));
        auto t = std::make_shared<Texture>(w, h);
        t->rgba = rgba;
        return t;
    }
    void pushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }
};

TEST_F(Window, TableScreenshotShowsClothBallsAndHud) {
    ScenePhysics physics;
    engine.setPhysics(&physics);
    window_test::TableFrames table(*backend);
    auto file = dir / "table.png";
    std::string error;
    Vec2 cloth, cue;
    // The table at the break, before the cue has turned.
    table.after = [&](int i) {
        if (i < 2) return true;
        EXPECT_TRUE(backend->screenshot(file, error)) << error;
        Camera* cam = Camera::main(engine.scene());
        EXPECT_TRUE(cam);
        if (cam) {
            cloth = cam->worldToScreen({-1.0f, 0.6f, 0});
            cue = cam->worldToScreen({-3.9f - 0.04f, -0.69f + 0.04f, 0});
        }
        return false;
    };
    ASSERT_TRUE(table.play(engine));
    engine.setPhysics(nullptr);
    auto shot = readPng(file, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 720);
    // The cloth between the cue ball and the rack is green.
    Color c = shot->getPixel(static_cast<int>(cloth.x), static_cast<int>(cloth.y));
    EXPECT_GT(c.g, c.r + 0.15f);
    EXPECT_GT(c.g, c.b + 0.1f);
    // The cue ball, in hand at its start, is white, lit on its upper left.
    Color w = shot->getPixel(static_cast<int>(cue.x), static_cast<int>(cue.y));
    EXPECT_GT(w.r, 0.8f);
    EXPECT_GT(w.g, 0.8f);
    EXPECT_GT(w.b, 0.75f);
    // The names are drawn: the top-left panel holds bright text pixels.
    int bright = 0;
    for (int y = 690; y < 710; ++y)
        for (int x = 110; x < 210; ++x)
            if (shot->getPixel(x, y).r > 0.9f && shot->getPixel(x, y).b > 0.9f) ++bright;
    EXPECT_GT(bright, 40);
}

TEST_F(Window, BallPictureTurnsWithTheBallsRotation) {
    engine.scenes().registerScene("B", [](Scene& s) {
        GameObject& cam = s.createObject("cam");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<Camera>().orthographicSize = 1.0f;
        auto tex = std::make_shared<Texture>(8, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) tex->setPixel(x, y, x < 4 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
        tex->repeat = true;
        GameObject& ball = s.createObject("Ball1");
        auto& br = ball.addComponent<BallRenderer>();
        br.sprite = makeSprite("half", tex);
        br.radius = 0.8f;
    });
    ASSERT_TRUE(engine.scenes().loadNow("B"));
    frame();
    auto before = grab();
    GameObject* ball = engine.scene().find("Ball1");
    ball->transform().setRotation(Quat::angleAxis(180, {0, 1, 0}));
    frame();
    auto after = grab();
    // The picture's two halves swap sides when the ball turns half a turn about the vertical axis.
    Color l0 = before->getPixel(640 - 150, 360), l1 = after->getPixel(640 - 150, 360);
    EXPECT_GT(std::abs(l0.r - l1.r) + std::abs(l0.b - l1.b), 0.5f);
    // Outside the sphere the background stays.
    Color bg = after->getPixel(10, 10);
    EXPECT_LT(bg.r + bg.g + bg.b, 0.5f);
}

TEST_F(Window, MouseClickOnAButtonClicksItAtTheRightPlace) {
    int clicks = 0;
    engine.scenes().registerScene("U", [&clicks](Scene& s) {
        GameObject& c = s.createObject("Canvas");
        c.addComponent<RectTransform>();
        c.addComponent<Canvas>();
        GameObject& b = s.createObject("Button", &c);
        // 100x100 at the bottom-left corner of the screen.
        b.addComponent<RectTransform>().set({0, 0}, {0, 0}, {50, 50}, {100, 100});
        b.addComponent<Image>();
        b.addComponent<Button>().addListener([&clicks] { ++clicks; });
    });
    ASSERT_TRUE(engine.scenes().loadNow("U"));
    frame();
    // Window coordinates run from the top: y 670 is 50 pixels above the bottom edge.
    pushMouse(SDL_MOUSEBUTTONDOWN, 50, 670);
    frame();
    pushMouse(SDL_MOUSEBUTTONUP, 52, 668);
    frame();
    EXPECT_EQ(clicks, 1);
    pushMouse(SDL_MOUSEBUTTONDOWN, 50, 50);  // the top-left corner: no button there
    frame();
    pushMouse(SDL_MOUSEBUTTONUP, 50, 50);
    frame();
    EXPECT_EQ(clicks, 1);
    // A real finger: positions are fractions of the window, from its top-left corner.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    f.tfinger.x = 60.0f / 1280;
    f.tfinger.y = 1.0f - 40.0f / 720;
    SDL_PushEvent(&f);
    frame();
    EXPECT_TRUE(engine.input().pointerHeld());
    f.type = SDL_FINGERUP;
    SDL_PushEvent(&f);
    frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(Window, TypedTextReachesTheFocusedFieldAndEscapeIsBack) {
    InputField* field = nullptr;
    bool sawBack = false;
    struct BackWatcher : Component {
        bool* saw = nullptr;
        void update() override {
            if (scene().engine()->input().keyDown(Key::Back)) *saw = true;
        }
    };
    engine.scenes().registerScene("T", [&](Scene& s) {
        GameObject& c = s.createObject("Canvas");
        c.addComponent<RectTransform>();
        c.addComponent<Canvas>();
        GameObject& f = s.createObject("Field", &c);
        f.addComponent<RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60});
        f.addComponent<Image>();
        field = &f.addComponent<InputField>();
        s.createObject("watch").addComponent<BackWatcher>().saw = &sawBack;
    });
    ASSERT_TRUE(engine.scenes().loadNow("T"));
    frame();
    pushMouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    frame();
    pushMouse(SDL_MOUSEBUTTONUP, 640, 360);
    frame();
    ASSERT_TRUE(field->isFocused());
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::snprintf(t.text.text, sizeof t.text.text, "%s", "Ann");
    SDL_PushEvent(&t);
    frame();
    frame();
    EXPECT_EQ(field->text(), "Ann");
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&k);
    frame();
    EXPECT_TRUE(sawBack);
}

TEST_F(Window, RadialFillAndScrollViewClippingShowInThePicture) {
    engine.scenes().registerScene("F", [](Scene& s) {
        GameObject& c = s.createObject("Canvas");
        c.addComponent<RectTransform>();
        c.addComponent<Canvas>();
        // A quarter of a clock ring's sweep: clockwise from the top, so only the upper right shows.
        GameObject& ring = s.createObject("Clock", &c);
        ring.addComponent<RectTransform>().set({0, 0}, {0, 0}, {200, 200}, {200, 200});
        auto& img = ring.addComponent<Image>();
        img.color = {1, 0, 0, 1};
        img.type = Image::Type::Filled;
        img.fillMethod = Image::FillMethod::Radial360;
        img.setFillAmount(0.25f);
        // A scroll view 200 high over 600-high green content: nothing green outside the view.
        GameObject& view = s.createObject("View", &c);
        view.addComponent<RectTransform>().set({0, 0}, {0, 0}, {900, 360}, {200, 200});
        auto& sr = view.addComponent<ScrollRect>();
        GameObject& content = s.createObject("Content", &view);
        auto& crt = content.addComponent<RectTransform>();
        crt.set({0, 1}, {1, 1}, {0, 0}, {0, 600}, {0.5f, 1});
        content.addComponent<Image>().color = {0, 1, 0, 1};
        sr.content = &crt;
    });
    ASSERT_TRUE(engine.scenes().loadNow("F"));
    frame();
    auto shot = grab();
    EXPECT_GT(shot->getPixel(250, 250).r, 0.9f);  // upper right of the ring's box
    EXPECT_LT(shot->getPixel(150, 250).r, 0.2f);  // upper left: not yet swept
    EXPECT_LT(shot->getPixel(250, 150).r, 0.2f);  // lower right
    EXPECT_GT(shot->getPixel(900, 400).g, 0.9f);  // inside the scroll view
    EXPECT_LT(shot->getPixel(900, 230).g, 0.2f);  // the content goes on below, clipped
}

TEST_F(Window, ClosingTheWindowStopsAScenarioAndSaysSo) {
    ScenePhysics physics;
    engine.setPhysics(&physics);
    auto parsed = game::Scenario::parse(
        "[[action]]\ndo = \"wait\"\nseconds = 0.2\n[[action]]\ndo = \"wait_rest\"\n", "closing.toml");
    ASSERT_TRUE(parsed) << parsed.error;
    game::ScenarioRunner runner(*parsed.scenario);
    // The first frames run; the close arrives while the script waits for a shot that never comes.
    engine.addFrameListener([n = 0]() mutable {
        if (++n == 20) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    });
    EXPECT_FALSE(runner.run(engine, *backend, dir, nullptr));
    EXPECT_NE(runner.error().find("wait_rest: the window was closed"), std::string::npos) << runner.error();
    EXPECT_LT(engine.time().frameCount, 60u);
    engine.scenes().shutdown();
    engine.setPhysics(nullptr);
}

TEST(WindowProgram, ScreenshotAndBenchOptionsWork) {
    std::string reason;
    if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
    auto file =
        std::filesystem::temp_directory_path() / ("brimvale_cli_" + std::to_string(getpid()) + ".png");
    std::string cmd =
        std::string(BRIMVALE_GAME_BINARY) + " --mute --screenshot " + file.string() + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string error;
    auto shot = readPng(file, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width, 1280);
    std::filesystem::remove(file);
    std::string bench = std::string(BRIMVALE_GAME_BINARY) + " --mute --bench-frames 20 2>/dev/null";
    FILE* p = popen(bench.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_EQ(pclose(p), 0);
    EXPECT_NE(out.find("main-thread CPU ms/frame: mean"), std::string::npos) << out;
    EXPECT_NE(out.find("p99"), std::string::npos);
    std::string bad = std::string(BRIMVALE_GAME_BINARY) +
                      " --mute --bench-frames 20 --scenario nosuch.toml > /dev/null 2>&1";
    EXPECT_NE(std::system(bad.c_str()), 0);
}

// Runs `cmd`, returning its standard output and (in `status`) its exit status.
std::string output(const std::string& cmd, int& status) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        status = -1;
        return out;
    }
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    status = pclose(p);
    return out;
}

TEST(WindowProgram, ScenarioInTheWindowWritesItsScreenshotsAndPlaysAsHeadless) {
    std::string reason;
    if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
    const auto dir = std::filesystem::temp_directory_path() / ("brimvale_scn_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "short.toml";
    std::ofstream(file) << R"(table = 0
seed = 3
expect = ["aim angle="]
[[action]]
do = "wait"
seconds = 0.5
screenshot = "rack.png"
[[action]]
do = "aim"
angle = 30
screenshot = "turned/aim.png"
)";
    const std::string game = std::string(BRIMVALE_GAME_BINARY) + " --scenario " + file.string();
    int status = 0;
    const std::string window = output(
        game + " --mute --no-vsync --screenshot-dir " + (dir / "shots").string() + " 2>/dev/null", status);
    ASSERT_EQ(status, 0) << window;
    // The window draws every frame the headless clock runs, so the game plays out the same.
    const std::string headless = output(game + " --headless 2>/dev/null", status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(window, headless);
    EXPECT_NE(window.find(" aim angle="), std::string::npos) << window;

    std::string error;
    auto rack = readPng(dir / "shots" / "rack.png", error);
    ASSERT_TRUE(rack) << error;
    auto aim = readPng(dir / "shots" / "turned" / "aim.png", error);
    ASSERT_TRUE(aim) << error;
    ASSERT_EQ(rack->width, 1280);
    ASSERT_EQ(rack->height, 720);
    ASSERT_EQ(aim->width, rack->width);
    ASSERT_EQ(aim->height, rack->height);
    // The frame just drawn, not an empty buffer: the green cloth on both sides of the aim line.
    for (auto [x, y] : {std::pair{500, 250}, std::pair{780, 560}}) {
        Color c = rack->getPixel(x, y);
        EXPECT_GT(c.g, c.r + 0.15f) << x << "," << y;
        EXPECT_GT(c.g, c.b + 0.1f) << x << "," << y;
    }
    // The second picture is of its own action's frame: the cue and its guide lines have turned.
    int changed = 0;
    for (int y = 0; y < rack->height; y += 2)
        for (int x = 0; x < rack->width; x += 2) {
            Color a = rack->getPixel(x, y), b = aim->getPixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.3f) ++changed;
        }
    EXPECT_GT(changed, 300);

    // A picture outside the screenshot folder is refused before anything is played.
    std::ofstream(file) << "[[action]]\ndo = \"wait\"\nseconds = 0\nscreenshot = \"../out.png\"\n";
    output(game + " --mute --no-vsync --screenshot-dir " + (dir / "shots").string() + " 2>&1", status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(WindowProgram, MissingFontStopsTheGameWithAClearMessage) {
    std::string reason;
    if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
    std::string cmd = "BRIMVALE_FONT_DIR=/nonexistent/fonts " + std::string(BRIMVALE_GAME_BINARY) +
                      " --mute --screenshot /dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_NE(pclose(p), 0);
    EXPECT_NE(out.find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos) << out;
    EXPECT_NE(out.find("fonts-dejavu-core"), std::string::npos) << out;
}

}  // namespace
