/*
 * Checks how long clips sound, how volume is limited and how voices are mixed, using clips of one
 * constant sample value. The source tests run with the mixer's output inactive, where engine
 * frames alone carry a clip to its end; the mixer tests mark it active and pull the samples
 * themselves. Both use the one global mixer, so a voice or flag left behind would reach the next
 * test.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

// Each sample is 0.5, so a voice adds 0.5 times its volume to the mix; 0.35 s at 1000 Hz makes 350
// samples.
AudioClipRef tone(float seconds, int rate = 1000) {
    auto c = std::make_shared<AudioClip>();
    c->name = "tone";
    c->sampleRate = rate;
    c->samples.assign(static_cast<std::size_t>(seconds * rate), 0.5f);
    return c;
}

struct AudioSourceTest : ::testing::Test {
    Engine engine;
    AudioSource& src = engine.scene().createObject("s").addComponent<AudioSource>();
    AudioSourceTest() { engine.time().fixedDeltaTime = 0; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.1f);
    }
};

TEST_F(AudioSourceTest, ClipStopsPlayingAfterItsLengthWithoutAnOutput) {
    ASSERT_FALSE(AudioMixer::global().outputActive());
    src.clip = tone(0.35f);
    src.play();
    EXPECT_TRUE(src.isPlaying());
    // 0.3 s is still inside the 0.35 s clip; the fourth frame passes its end.
    frames(3);
    EXPECT_TRUE(src.isPlaying());
    frames(1);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(AudioMixer::global().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
    src.clip = tone(0.1f);
    src.loop = true;
    src.play();
    frames(20);
    EXPECT_TRUE(src.isPlaying());
    src.stop();
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioSourceTest, NoClipMeansNothingPlays) {
    src.play();
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingTheObjectStopsTheSound) {
    // The clip is long and no frame runs, so only the deactivation can end it.
    src.clip = tone(5);
    src.play();
    src.gameObject().setActive(false);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClamped) {
    src.setVolume(3.5f);
    EXPECT_EQ(src.volume(), 1.0f);
    src.setVolume(-1);
    EXPECT_EQ(src.volume(), 0.0f);
}

struct MixerTest : ::testing::Test {
    AudioMixer& mixer = AudioMixer::global();
    MixerTest() { mixer.setOutputActive(true); }
    // Put back because the source tests rely on an inactive output, in whatever order the tests
    // run.
    ~MixerTest() override { mixer.setOutputActive(false); }
};

TEST_F(MixerTest, VoicesAddUpAndEndedVoicesAreDropped) {
    auto a = mixer.start(tone(0.004f), 0.5f, false);  // 4 samples at 1 kHz
    auto b = mixer.start(tone(1.0f), 0.25f, false);
    // Two interleaved channels: frame i starts at out[2 * i].
    std::vector<float> out(2 * 8);
    mixer.mix(out.data(), 8, 1000);
    // The sum goes through tanh, which keeps it within -1 and 1: here tanh(0.25 + 0.125).
    EXPECT_NEAR(out[0], std::tanh(0.5f * 0.5f + 0.5f * 0.25f), 1e-6);
    EXPECT_NEAR(out[2 * 6], std::tanh(0.5f * 0.25f), 1e-6);  // only b after a's four samples
    EXPECT_FALSE(mixer.sounding(a));
    EXPECT_TRUE(mixer.sounding(b));
    mixer.stop(b);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(MixerTest, ClipsAreResampledToTheDeviceRate) {
    mixer.start(tone(0.01f, 1000), 1.0f, false);  // 10 ms
    std::vector<float> out(2 * 20);
    mixer.mix(out.data(), 20, 2000);  // 10 ms at 2 kHz is 20 frames
    // Played without resampling, the ten samples would run out after ten frames and leave the last
    // one silent.
    EXPECT_GT(out[2 * 19], 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

}  // namespace
