/*
 * Builds each sound effect as a buffer of mono samples and adds it to the clip registry. A Synth
 * is made with a fixed duration, then tone, note and noise mix layers into its buffer by addition,
 * and finish scales the sum and hands the buffer to a clip. Only the ratios between layer
 * amplitudes shape a sound, since finish sets the final loudness. finish has to be the last call
 * on a Synth because it moves the buffer out. Noise starts from fixed seeds, so repeated runs give
 * the same samples.
 */
#include "game/art/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

namespace game {

using namespace engine;

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.28318530718f;

// Deterministic white noise in -1..1.
struct Noise {
    // State of a 32-bit xorshift generator. It must not be zero: zero maps to itself, and next()
    // would then return -1 forever.
    std::uint32_t s = 0x9E3779B9u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The state divided by 2^31 lies in 0..2, so subtracting 1 centres it on zero.
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

struct Synth {
    std::vector<float> out;
    // The buffer length is fixed here and layers never extend it: 0.5 s gives 22050 samples, and
    // whatever a layer would write past the end is dropped by its loop condition.
    explicit Synth(float seconds) : out(static_cast<std::size_t>(seconds * kRate), 0.0f) {}

    // A decaying sine (frequency may glide linearly to `toHz`).
    void tone(float start, float hz, float amp, float decay, float length, float toHz = -1) {
        // A negative target means no glide, so the frequency stays at `hz`.
        if (toHz < 0) toHz = hz;
        std::size_t i0 = static_cast<std::size_t>(start * kRate);
        std::size_t n = static_cast<std::size_t>(length * kRate);
        float phase = 0;
        for (std::size_t i = 0; i < n && i0 + i < out.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            float f = hz + (toHz - hz) * (t / length);
            // Phase is summed sample by sample because the frequency changes. Using sin(tau * f *
            // t) would double the slope of the glide: 190 to 140 Hz would really end at 90 Hz.
            phase += kTau * f / kRate;
            // A 2 ms ramp from silence keeps the sine from starting with an abrupt jump.
            float attack = std::min(1.0f, t / 0.002f);
            // `decay` is the time in seconds for the level to fall to 1/e. With 0.006 about 37% is
            // left after 6 ms and under 1% after 30 ms.
            out[i0 + i] += amp * attack * std::exp(-t / decay) * std::sin(phase);
        }
    }
    // A musical note: a sine with two soft overtones and a smooth release.
    void note(float start, float hz, float amp, float length) {
        std::size_t i0 = static_cast<std::size_t>(start * kRate);
        std::size_t n = static_cast<std::size_t>(length * kRate);
        for (std::size_t i = 0; i < n && i0 + i < out.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            // The release scales with the length, so any note has dropped to exp(-3), about 5%,
            // when it stops, and the cut is hardly heard.
            float env = std::min(1.0f, t / 0.01f) * std::exp(-t * 3.0f / length);
            float w = kTau * hz * t;
            out[i0 + i] += amp * env * (std::sin(w) + 0.3f * std::sin(2 * w) + 0.12f * std::sin(3 * w));
        }
    }
    // Noise through a one-pole low-pass (`smooth` near 1 is darker), decaying.
    void noise(float start, float amp, float decay, float length, float smooth, std::uint32_t seed = 1) {
        Noise rng;
        // Each Noise starts from the same constant, so mixing in a multiplied seed gives layers
        // with different seeds different streams.
        rng.s ^= seed * 2654435761u;
        std::size_t i0 = static_cast<std::size_t>(start * kRate);
        std::size_t n = static_cast<std::size_t>(length * kRate);
        float y = 0;
        for (std::size_t i = 0; i < n && i0 + i < out.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            // Each step keeps `smooth` of the old value and takes the rest from the new sample:
            // 0.85 lets in 15% and sounds dull, 0.2 lets in 80% and stays bright.
            y = smooth * y + (1 - smooth) * rng.next();
            out[i0 + i] += amp * std::exp(-t / decay) * y;
        }
    }
    // Scales so the loudest sample is `peak`.
    AudioClipRef finish(const std::string& name, float peak = 0.9f) {
        // The peak is taken over absolute values so negative swings count too. A silent buffer
        // keeps 0 and skips the scaling, which would divide by zero.
        float m = 0;
        for (float v : out) m = std::max(m, std::fabs(v));
        if (m > 0)
            for (float& v : out) v *= peak / m;
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->sampleRate = kRate;
        clip->samples = std::move(out);
        return clip;
    }
};

float midi(int n) {
    // Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 Hz.
    return 440.0f * std::pow(2.0f, (n - 69) / 12.0f);
}

AudioClipRef click(const std::string& name, float hz, float len, float peak) {
    Synth s(len);
    s.tone(0, hz, 1.0f, 0.006f, len);
    // The ratio 1.47 is not a whole number, so the two partials do not fuse into one musical
    // pitch; the upper one also dies away sooner.
    s.tone(0, hz * 1.47f, 0.6f, 0.004f, len);
    s.noise(0, 0.5f, 0.0015f, 0.01f, 0.2f);
    return s.finish(name, peak);
}

}  // namespace

const std::vector<std::string>& gameSoundNames() {
    // Kept by hand alongside registerGameSounds: a sound added or renamed there must be changed
    // here as well.
    static const std::vector<std::string> names{"ball_click", "pocket",     "cushion",       "tray_roll",
                                                "cue_strike", "clock_tick", "turn_start",    "table_start",
                                                "foul",       "frame_over", "win",           "lose",
                                                "reel_tick",  "reel_stop",  "coin_countdown"};
    return names;
}

void registerGameSounds(AudioClipRegistry& reg) {
    // The first clip stands for the whole set, so finding it skips all the synthesis below.
    if (reg.has("ball_click")) return;
    reg.add(click("ball_click", 2900, 0.08f, 0.95f));
    {
        Synth s(0.45f);  // the ball drops into the pocket, rattles and settles
        s.tone(0, 110, 1.0f, 0.09f, 0.3f, 80);
        s.noise(0, 0.5f, 0.05f, 0.12f, 0.7f, 3);
        // Four knocks 60 ms apart, rising from 1600 to 2500 Hz while the level falls from 0.35 to
        // about 0.09.
        for (int k = 0; k < 4; ++k) s.tone(0.05f + 0.06f * k, 1600 + 300 * k, 0.35f / (k + 1), 0.008f, 0.05f);
        reg.add(s.finish("pocket"));
    }
    {
        Synth s(0.16f);  // dull thump of rubber
        s.tone(0, 190, 1.0f, 0.035f, 0.16f, 140);
        s.noise(0, 0.6f, 0.012f, 0.05f, 0.85f, 5);
        reg.add(s.finish("cushion"));
    }
    {
        Synth s(1.6f);  // rolling along the tray: rumble with the knocks of the track
        Noise rng;
        float y = 0;
        for (std::size_t i = 0; i < s.out.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            // The filter is written out here because the rumble needs a sustained level with its
            // own fades, where Synth::noise would decay exponentially.
            y = 0.985f * y + 0.015f * rng.next();
            // Fades in over the first 0.1 s and out from 1.3 s to the end, so the roll has no hard
            // edges.
            float env = std::min(1.0f, t / 0.1f) * std::min(1.0f, (1.6f - t) / 0.3f);
            s.out[i] += env * y * (0.7f + 0.3f * std::sin(kTau * 11 * t));
        }
        for (int k = 0; k < 9; ++k) s.tone(0.1f + 0.16f * k, 420, 0.05f, 0.01f, 0.04f);
        reg.add(s.finish("tray_roll", 0.6f));
    }
    {
        Synth s(0.18f);  // leather tip on the cue ball: a short wooden tock
        s.tone(0, 950, 1.0f, 0.018f, 0.18f);
        s.tone(0, 1750, 0.5f, 0.01f, 0.1f);
        s.noise(0, 0.7f, 0.003f, 0.02f, 0.3f, 9);
        reg.add(s.finish("cue_strike"));
    }
    {
        // The ticks sit at 0 and 0.5 s of a clip exactly 1 s long, so the beat stays even when it
        // loops. Changing the length would make the loop limp.
        Synth s(1.0f);  // tick ... tock, once a half second
        s.tone(0, 1900, 1.0f, 0.006f, 0.05f);
        s.tone(0.5f, 1500, 0.9f, 0.006f, 0.05f);
        reg.add(s.finish("clock_tick", 0.7f));
    }
    {
        Synth s(0.5f);
        s.note(0, midi(76), 0.6f, 0.25f);
        s.note(0.12f, midi(81), 0.6f, 0.38f);
        reg.add(s.finish("turn_start", 0.6f));
    }
    {
        Synth s(0.7f);  // the rack set on the cloth: a handful of soft clicks
        for (int k = 0; k < 6; ++k) s.tone(0.03f + 0.09f * k, 2400 - 150 * k, 0.6f, 0.005f, 0.05f);
        s.note(0.45f, midi(72), 0.4f, 0.25f);
        reg.add(s.finish("table_start", 0.6f));
    }
    {
        Synth s(0.5f);  // a low buzz that falls
        // Odd harmonics at 1/h of the level are the start of a square wave, hence the buzz. All
        // three fall by the same ratio, 220 to 150, 660 to 450 and 1100 to 750 Hz, so they stay in
        // tune.
        for (int h = 1; h <= 5; h += 2) s.tone(0, 220.0f * h, 1.0f / h, 0.3f, 0.5f, 150.0f * h);
        reg.add(s.finish("foul", 0.6f));
    }
    {
        Synth s(0.9f);
        const int notes[3] = {72, 76, 79};
        for (int k = 0; k < 3; ++k) s.note(0.13f * k, midi(notes[k]), 0.5f, 0.5f);
        reg.add(s.finish("frame_over", 0.65f));
    }
    {
        Synth s(1.4f);
        const int notes[5] = {72, 76, 79, 84, 84};
        const float at[5] = {0, 0.12f, 0.24f, 0.36f, 0.62f};
        // The last note starts at 0.62 s and lasts 0.75 s, ending at 1.37 s, just inside the
        // buffer.
        for (int k = 0; k < 5; ++k) s.note(at[k], midi(notes[k]), 0.5f, k == 4 ? 0.75f : 0.3f);
        s.note(0.62f, midi(79), 0.3f, 0.75f);
        reg.add(s.finish("win", 0.7f));
    }
    {
        Synth s(1.2f);
        const int notes[4] = {67, 64, 60, 55};
        for (int k = 0; k < 4; ++k) s.note(0.22f * k, midi(notes[k]), 0.5f, k == 3 ? 0.55f : 0.3f);
        reg.add(s.finish("lose", 0.65f));
    }
    reg.add(click("reel_tick", 3200, 0.04f, 0.5f));
    {
        Synth s(0.4f);
        s.tone(0, 300, 1.0f, 0.08f, 0.3f, 200);
        s.note(0.05f, midi(84), 0.5f, 0.3f);
        reg.add(s.finish("reel_stop", 0.6f));
    }
    {
        Synth s(0.6f);  // coins pouring: bright pings
        // Pitches cycle through notes 88, 90 and 92; the last ping ends at 0.57 s.
        for (int k = 0; k < 8; ++k) s.tone(0.06f * k, midi(88 + (k % 3) * 2), 0.5f, 0.05f, 0.15f);
        reg.add(s.finish("coin_countdown", 0.6f));
    }
}

}  // namespace game
