/*
 * Paints small textures pixel by pixel, computes decaying sine tones, and files both by name in
 * the engine's global registries. Lookups through sprite() and clip() run the registration first,
 * so a caller needs no set-up call of its own. One plain flag without a lock keeps the work to a
 * single run, which is why calls must stay on one thread.
 */
#include "game/scenes/table_assets.h"

#include <cmath>
#include <cstdint>

namespace game {

namespace {

using engine::Color;

std::shared_ptr<engine::Texture> solid(int w, int h, Color c) {
    auto t = std::make_shared<engine::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->setPixel(x, y, c);
    return t;
}

// The texture stays square: pixels outside the circle keep the colour but get alpha 0, and pixels
// inside keep the alpha of c, so the shadow's 0.35 survives.
std::shared_ptr<engine::Texture> disc(int size, Color c) {
    auto t = std::make_shared<engine::Texture>(size, size);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Half a pixel is added to measure from pixel centres. With size 32, r is 16: pixel
            // (0, 16) lies at (-15.5, 0.5), squared distance 240.5 against 256, and is filled; the
            // corner (0, 0) gives 480.5 and is left clear.
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            Color p = c;
            p.a = dx * dx + dy * dy <= r * r ? c.a : 0.0f;
            t->setPixel(x, y, p);
        }
    return t;
}

const Color kBallColors[8] = {
    {0.97f, 0.97f, 0.95f, 1}, {0.98f, 0.80f, 0.10f, 1}, {0.10f, 0.25f, 0.80f, 1}, {0.85f, 0.12f, 0.12f, 1},
    {0.45f, 0.15f, 0.60f, 1}, {0.95f, 0.45f, 0.10f, 1}, {0.10f, 0.55f, 0.25f, 1}, {0.55f, 0.15f, 0.10f, 1},
};

// An equirectangular ball picture: solids all colour, stripes a band round a white ball, the 8 black.
std::shared_ptr<engine::Texture> ballPicture(int n) {
    const int w = 64, h = 32;
    auto t = std::make_shared<engine::Texture>(w, h);
    t->repeat = true;
    Color base = n == 8 ? Color{0.05f, 0.05f, 0.05f, 1} : kBallColors[n == 0 ? 0 : (n - 1) % 7 + 1];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = base;
            if (n == 0) c = kBallColors[0];
            // With h = 32 the rows 0 to 7 and 24 to 31 turn white, which leaves the coloured band
            // in rows 8 to 23.
            if (n > 8 && (y < h / 4 || y >= h * 3 / 4)) c = kBallColors[0];
            // A white number spot on the front.
            const float dx = static_cast<float>(x - w / 4), dy = static_cast<float>(y - h / 2);
            // The spot is centred on (16, 16) and reaches less than 4 pixels; it comes after the
            // stripe test so that it also covers the band.
            if (n > 0 && dx * dx + dy * dy < 16.0f) c = kBallColors[0];
            t->setPixel(x, y, c);
        }
    return t;
}

std::shared_ptr<engine::AudioClip> tone(const std::string& name, float hz, float seconds, float decay) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->sampleRate = 22050;
    const int n = static_cast<int>(seconds * c->sampleRate);
    c->samples.resize(n);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / c->sampleRate;
        // The sine starts at zero, its peak is held to 0.5, and the exponential fades it. A decay
        // of 60 over 0.05 seconds ends near exp(-3), about 5 percent of the starting level.
        c->samples[i] = 0.5f * std::sin(6.2831853f * hz * t) * std::exp(-decay * t);
    }
    return c;
}

bool gRegistered = false;

}  // namespace

void TableAssets::ensureRegistered() {
    if (gRegistered) return;
    gRegistered = true;
    auto& sprites = engine::SpriteRegistry::global();
    for (int n = 0; n <= 15; ++n) {
        sprites.add(engine::makeSprite("ball" + std::to_string(n), ballPicture(n), 64.0f));
        // The icon takes its colour from pixel (8, 16), which is inside a stripe's band and 8
        // pixels from the spot's centre, so it does not pick up the spot's white.
        sprites.add(engine::makeSprite("ballIcon" + std::to_string(n),
                                       disc(32, n == 0 ? kBallColors[0] : ballPicture(n)->getPixel(8, 16)),
                                       64.0f));
    }
    const Color cloths[8] = {{0.10f, 0.45f, 0.25f, 1}, {0.12f, 0.35f, 0.60f, 1}, {0.50f, 0.15f, 0.20f, 1},
                             {0.30f, 0.20f, 0.45f, 1}, {0.15f, 0.40f, 0.40f, 1}, {0.45f, 0.35f, 0.15f, 1},
                             {0.20f, 0.20f, 0.22f, 1}, {0.05f, 0.30f, 0.15f, 1}};
    for (int i = 0; i < 8; ++i)
        sprites.add(engine::makeSprite("cloth" + std::to_string(i), solid(4, 4, cloths[i]), 4.0f));
    sprites.add(engine::makeSprite("rail", solid(4, 4, {0.35f, 0.20f, 0.10f, 1}), 4.0f));
    for (int i = 0; i < 4; ++i) {
        // Only red changes between the four cues, from 0.55 to 0.85.
        const float g = 0.55f + 0.1f * i;
        sprites.add(engine::makeSprite("cue" + std::to_string(i), solid(64, 4, {g, 0.42f, 0.2f, 1}), 8.0f));
    }
    sprites.add(engine::makeSprite("white", solid(4, 4, {1, 1, 1, 1}), 4.0f));
    sprites.add(engine::makeSprite("disc", disc(64, {1, 1, 1, 1}), 64.0f));
    sprites.add(engine::makeSprite("shadow", disc(32, {0, 0, 0, 0.35f}), 64.0f));
    sprites.add(engine::makeSprite("hand", disc(32, {1.0f, 0.85f, 0.6f, 0.9f}), 64.0f));
    sprites.add(engine::makeSprite("wrongBall", disc(32, {0.9f, 0.1f, 0.1f, 0.8f}), 64.0f));
    sprites.add(engine::makeSprite("youWin", solid(8, 4, {0.95f, 0.8f, 0.2f, 1}), 2.0f));
    sprites.add(engine::makeSprite("youLose", solid(8, 4, {0.4f, 0.4f, 0.45f, 1}), 2.0f));
    sprites.add(engine::makeSprite("groupStripes", solid(8, 2, {0.9f, 0.9f, 0.9f, 1}), 4.0f));
    sprites.add(engine::makeSprite("groupSolids", solid(8, 2, {0.9f, 0.6f, 0.1f, 1}), 4.0f));

    auto& clips = engine::AudioClipRegistry::global();
    clips.add(tone("ballClick", 1800, 0.05f, 60));
    clips.add(tone("pocket", 180, 0.25f, 12));
    clips.add(tone("cushion", 320, 0.08f, 40));
    clips.add(tone("trayRoll", 90, 1.5f, 1));
    clips.add(tone("cueStrike", 900, 0.06f, 50));
    clips.add(tone("clockTick", 1200, 0.5f, 4));
    clips.add(tone("turnStart", 660, 0.2f, 10));
    clips.add(tone("tableStart", 520, 0.4f, 6));
    clips.add(tone("foul", 140, 0.4f, 5));
    clips.add(tone("frameOver", 880, 0.8f, 3));
}

engine::SpriteRef TableAssets::sprite(const std::string& name) {
    ensureRegistered();
    return engine::SpriteRegistry::global().get(name);
}

engine::AudioClipRef TableAssets::clip(const std::string& name) {
    ensureRegistered();
    return engine::AudioClipRegistry::global().get(name);
}

}  // namespace game
