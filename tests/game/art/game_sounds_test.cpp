/*
 * Registers the game's sounds and checks their samples directly, without playing anything: format,
 * length, loudness and repeatability.
 */
#include "game/art/game_sounds.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace game;

namespace {

TEST(GameSounds, EverySoundIsMadeAudibleAndWithinRange) {
    auto& reg = AudioClipRegistry::global();
    registerGameSounds(reg);
    for (const auto& name : gameSoundNames()) {
        AudioClipRef c = reg.get(name);
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->sampleRate, 44100) << name;
        EXPECT_GT(c->length(), 0.02f) << name;
        EXPECT_LT(c->length(), 2.0f) << name;
        float peak = 0, energy = 0;
        for (float v : c->samples) {
            peak = std::max(peak, std::fabs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.3f) << name;
        // Mean square above 0.0001, an RMS of 0.01. A single loud click in silence could pass the
        // peak check but not this one.
        EXPECT_GT(energy / c->samples.size(), 1e-4f) << name;
    }
}

TEST(GameSounds, SoundsAreTheSameOnEveryRun) {
    auto& reg = AudioClipRegistry::global();
    registerGameSounds(reg);
    AudioClipRegistry fresh;
    // A second registry forces the samples to be generated again, and they must match exactly.
    registerGameSounds(fresh);
    EXPECT_EQ(fresh.get("pocket")->samples, reg.get("pocket")->samples);
}

}  // namespace
