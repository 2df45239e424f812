/*
 * Runs small game components inside a real Engine and checks their visible effect: camera size,
 * label text, marker rotation, stored preferences. The first three are stepped with engine.frame,
 * which is handed the frame length, so elapsed time is set by the test. The preferences reset
 * needs no frame and is called directly.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/utils/camera_fit.h"
#include "game/utils/fps_counter.h"
#include "game/utils/prefs_reset.h"
#include "game/utils/rotation_lock.h"

using namespace engine;
using namespace game;

namespace {

struct AspectCase {
    float w, h;
};
class CameraFitAspect : public ::testing::TestWithParam<AspectCase> {};

// Orthographic size is half the visible height, so it equals half the wanted width, 7.1, times
// height over width. At 1280x720 that is about 3.99; on the portrait 720x1280 screen it grows to
// about 12.62.
TEST_P(CameraFitAspect, KeepsTheTableWidthVisible) {
    Engine engine;
    engine.time().fixedDeltaTime = 0;
    engine.setScreenSize({GetParam().w, GetParam().h});
    GameObject& o = engine.scene().createObject("Main Camera");
    auto& cam = o.addComponent<Camera>();
    o.addComponent<CameraFit>();
    engine.frame(1.0f / 60);
    EXPECT_NEAR(cam.visibleWidth(), 14.2f, 1e-3f);
    EXPECT_NEAR(cam.orthographicSize, 7.1f * GetParam().h / GetParam().w, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFitAspect,
                         ::testing::Values(AspectCase{1280, 720}, AspectCase{2400, 1080},
                                           AspectCase{1024, 768}, AspectCase{720, 1280}));

TEST(FpsCounter, ShowsTheFrameRateOfTheLastInterval) {
    Engine engine;
    engine.time().fixedDeltaTime = 0;
    GameObject& o = engine.scene().createObject("FPS");
    auto& text = o.addComponent<Text>();
    auto& fps = o.addComponent<FpsCounter>();
    // Forty frames of 1/60 s make about 0.67 s, which must cover at least one reading interval for
    // the label to be set.
    for (int i = 0; i < 40; ++i) engine.frame(1.0f / 60);
    EXPECT_EQ(text.text, "60 FPS");
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 30);  // the last readings cover only slow frames
    EXPECT_NEAR(fps.lastReading(), 30.0f, 0.5f);
    EXPECT_EQ(text.text, "30 FPS");
}

TEST(RotationLock, MarkerStaysUprightWhileItsBallRolls) {
    Engine engine;
    engine.time().fixedDeltaTime = 0;
    GameObject& ball = engine.scene().createObject("WhiteBall");
    GameObject& marker = engine.scene().createObject("ballHand", &ball);
    marker.addComponent<RotationLock>();
    ball.transform().setRotation(Quat::euler(30, 60, 90));
    engine.frame(1.0f / 60);
    Quat q = marker.transform().rotation();
    // The marker is a child of the turned ball, so a world rotation of identity means the lock
    // cancelled the inherited turn.
    EXPECT_NEAR(q.w, 1.0f, 1e-5f);
    EXPECT_NEAR(q.z, 0.0f, 1e-5f);
}

TEST(PrefsReset, DeletesEveryStoredPreference) {
    auto dir = std::filesystem::temp_directory_path() / "brimvale_prefs_reset_test";
    std::filesystem::create_directories(dir);
    auto file = dir / "prefs.txt";
    {
        Prefs p(file);
        p.setString("LoggedType", "guest");
        p.setString("GuestPlayerName", "Guest1234");
        ASSERT_TRUE(p.save());
    }
    // The first Prefs has left its scope, so this one knows the keys only from the saved file.
    Prefs store(file);
    ASSERT_TRUE(store.hasKey("LoggedType"));
    Engine engine;
    auto& reset = engine.scene().createObject("Settings").addComponent<PrefsReset>();
    reset.prefs = &store;
    EXPECT_TRUE(reset.resetAll());
    EXPECT_FALSE(store.hasKey("LoggedType"));
    // Reading the file again shows that the reset reached the disk and not just the store in
    // memory.
    Prefs reread(file);
    EXPECT_FALSE(reread.hasKey("GuestPlayerName"));
    std::filesystem::remove_all(dir);
}

}  // namespace
