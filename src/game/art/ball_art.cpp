// Ball pictures: sphere textures sampled by the ball shader, and flat icons.
#include <algorithm>
#include <cmath>
#include <memory>

#include "game/art/ball_art.h"
#include "game/art/game_art.h"
#include "game/art/painter.h"

namespace game {

using namespace engine;

namespace {
constexpr float kPi = 3.14159265358979f;

// The ball's number drawn dark on white into a small square, for stamping onto the sphere.
std::shared_ptr<Texture> numberStamp(int number) {
    auto tex = std::make_shared<Texture>(64, 64);
    Painter p(*tex);
    p.clear({1, 1, 1, 0});
    p.text(std::to_string(number), 32, 32, number >= 10 ? 34 : 40, {0.08f, 0.08f, 0.1f, 1}, true);
    return tex;
}

float sampleAlpha(const Texture& t, float u, float v) {
    float x = u * t.width - 0.5f, y = v * t.height - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto a = [&](int xx, int yy) {
        if (xx < 0 || yy < 0 || xx >= t.width || yy >= t.height) return 0.0f;
        return t.pixel(xx, yy)[3] / 255.0f;
    };
    return (a(x0, y0) * (1 - fx) + a(x0 + 1, y0) * fx) * (1 - fy) +
           (a(x0, y0 + 1) * (1 - fx) + a(x0 + 1, y0 + 1) * fx) * fy;
}
}  // namespace

Color ballColor(int n) {
    static const Color colors[8] = {
        {0.97f, 0.96f, 0.92f, 1},  // cue ball
        {0.98f, 0.78f, 0.05f, 1},  // 1 yellow
        {0.07f, 0.23f, 0.78f, 1},  // 2 blue
        {0.86f, 0.09f, 0.08f, 1},  // 3 red
        {0.38f, 0.12f, 0.62f, 1},  // 4 purple
        {0.98f, 0.45f, 0.05f, 1},  // 5 orange
        {0.05f, 0.52f, 0.22f, 1},  // 6 green
        {0.52f, 0.07f, 0.10f, 1},  // 7 maroon
    };
    if (n == 8) return {0.06f, 0.06f, 0.07f, 1};
    if (n <= 0 || n > 15) return colors[0];
    return colors[n > 8 ? n - 8 : n];
}

// Sphere picture: texel (u, v) is the direction t = (cos lat cos lon, sin lat, cos lat sin lon) in the
// ball's own frame; the number discs face -Z and +Z (the viewer at rest), the stripe runs round Y.
std::shared_ptr<Texture> drawBallTexture(int number) {
    const int W = 256, H = 128;
    auto tex = std::make_shared<Texture>(W, H);
    tex->repeat = true;
    Color base = ballColor(number);
    Color white = ballColor(0);
    bool stripe = number >= 9;
    auto stamp = number >= 1 ? numberStamp(number) : nullptr;
    const float discAngle = 0.40f;  // radius of the number disc, radians
    const float band = std::sin(38.0f * kPi / 180.0f);
    for (int y = 0; y < H; ++y) {
        float lat = ((y + 0.5f) / H - 0.5f) * kPi;
        for (int x = 0; x < W; ++x) {
            float lon = (x + 0.5f) / W * 2 * kPi - kPi;
            float tx = std::cos(lat) * std::cos(lon), ty = std::sin(lat), tz = std::cos(lat) * std::sin(lon);
            Color c = base;
            if (number == 0) {
                c = white;
                // Six small red dots on the axes make the cue ball's spin readable.
                const float axes[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                          {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
                for (auto& a : axes) {
                    float ang = std::acos(std::fmin(1.0f, tx * a[0] + ty * a[1] + tz * a[2]));
                    float cov = std::clamp((0.13f - ang) / 0.02f + 0.5f, 0.0f, 1.0f);
                    c = mix(c, {0.85f, 0.1f, 0.1f, 1}, cov);
                }
                tex->setPixel(x, y, c);
                continue;
            }
            if (stripe) {
                float cov = std::clamp((band - std::fabs(ty)) * 60.0f + 0.5f, 0.0f, 1.0f);
                c = mix(white, base, cov);
            }
            for (float side : {-1.0f, 1.0f}) {
                float cosAng = tz * side;
                float ang = std::acos(std::clamp(cosAng, -1.0f, 1.0f));
                float cov = std::clamp((discAngle - ang) * 60.0f + 0.5f, 0.0f, 1.0f);
                if (cov <= 0) continue;
                c = mix(c, white, cov);
                // Seen from the disc's side: screen x is tx (front) or -tx (back), screen y is ty.
                float sx = side < 0 ? tx : -tx, sy = ty;
                float r = std::sin(discAngle);
                float u = sx / r * 0.5f + 0.5f, v = sy / r * 0.5f + 0.5f;
                float ink = stamp ? sampleAlpha(*stamp, u, v) : 0.0f;
                c = mix(c, {0.08f, 0.08f, 0.1f, 1}, ink * cov);
            }
            tex->setPixel(x, y, c);
        }
    }
    return tex;
}

std::shared_ptr<Texture> drawBallIcon(int number) {
    const int S = 64;
    auto tex = std::make_shared<Texture>(S, S);
    Painter p(*tex);
    Color base = ballColor(number), white = ballColor(0);
    const float c = S / 2.0f, r = S / 2.0f - 2;
    bool stripe = number >= 9;
    p.shape(
        c - r, c - r, c + r, c + r, [=](float x, float y) { return std::hypot(x - c, y - c) - r; },
        [=](float x, float y) {
            Color col = base;
            if (stripe && std::fabs(y - c) > r * 0.55f) col = white;
            // Light from the upper left.
            float dx = (x - c) / r + 0.35f, dy = (y - c) / r - 0.35f;
            float light = 1.15f - 0.45f * std::sqrt(dx * dx + dy * dy);
            return shadeColor(col, std::clamp(light, 0.55f, 1.2f));
        });
    if (number > 0) {
        p.circle(c, c, r * 0.5f, white);
        p.text(std::to_string(number), c, c, number >= 10 ? 19 : 22, {0.08f, 0.08f, 0.1f, 1}, true);
    }
    p.circle(c - r * 0.35f, c + r * 0.4f, r * 0.16f, {1, 1, 1, 0.45f});
    return tex;
}

std::shared_ptr<Texture> drawBallShadow() {
    const int S = 64;
    auto tex = std::make_shared<Texture>(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float d = std::hypot(x + 0.5f - S / 2.0f, y + 0.5f - S / 2.0f) / (S / 2.0f);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            tex->setPixel(x, y, {0, 0, 0, 0.55f * a * a * (3 - 2 * a)});
        }
    return tex;
}

}  // namespace game
