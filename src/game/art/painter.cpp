/*
 * Rasterises shapes and text into a texture on the CPU. The shape methods each give a bounding
 * box, a signed distance function and a colour function to shape, which turns distance at each
 * pixel centre into coverage and passes it to blend. Text takes its coverage from the font's glyph
 * atlas and goes through blend as well. Blending composes over what is already there, so the order
 * of calls matters and later shapes cover earlier ones; clear instead replaces the pixels
 * outright.
 */
#include "game/art/painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/font.h"

namespace game {

using namespace engine;

// `t` is not clamped, so values outside 0..1 extrapolate beyond the two colours. Alpha is
// interpolated along with the rest.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Factors above 1 brighten until a channel saturates: with 1.5, 0.5 becomes 0.75 but 0.8 stops at
// 1, which can shift the hue.
Color shadeColor(Color c, float f) {
    return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f),
            c.a};
}

float sdRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // The half extents are reduced by the radius, the distance to that inner box is measured, and
    // the radius is subtracted at the end. For a box 0..10 with r = 2, point (10, 5) gives 2 - 2 =
    // 0, on the edge, while corner (10, 10) gives 2.83 - 2 = 0.83, outside. The radius should not
    // exceed half the shorter side.
    float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void Painter::blend(int x, int y, Color c, float coverage) {
    // Pixels outside the texture are dropped here, which lets text run over the border without its
    // own clipping.
    if (x < 0 || y < 0 || x >= t_.width || y >= t_.height) return;
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    std::uint8_t* p = t_.pixel(x, y);
    float da = p[3] / 255.0f;
    float oa = a + da * (1 - a);
    auto ch = [&](int i, float src) {
        float d = p[i] / 255.0f;
        // The texture holds colour not multiplied by alpha, so the weighted sum is divided by the
        // resulting alpha. Over an empty pixel this returns the source colour unchanged instead of
        // darkening it; white at half coverage over opaque black gives 128.
        float v = oa > 0 ? (src * a + d * da * (1 - a)) / oa : 0;
        p[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    ch(0, c.r);
    ch(1, c.g);
    ch(2, c.b);
    p[3] = static_cast<std::uint8_t>(oa * 255.0f + 0.5f);
}

void Painter::clear(Color c) {
    for (int y = 0; y < t_.height; ++y)
        for (int x = 0; x < t_.width; ++x) t_.setPixel(x, y, c);
}

void Painter::shape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                    const std::function<Color(float, float)>& shade) {
    // The box grows by a pixel because the soft edge reaches half a pixel beyond the outline, then
    // is cut to the texture.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    int ix1 = std::min(t_.width - 1, static_cast<int>(std::ceil(x1)) + 1);
    int iy1 = std::min(t_.height - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = sdf(px, py);
            // Coverage runs from 1 at half a pixel inside to 0 at half a pixel outside, with 0.5
            // on the outline. This holds only if the function returns distances in pixels.
            float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cov > 0) blend(x, y, shade(px, py), cov);
        }
}

void Painter::circle(float cx, float cy, float r, Color c) {
    shape(
        cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; },
        [=](float, float) { return c; });
}

void Painter::ring(float cx, float cy, float ro, float ri, Color c) {
    shape(
        cx - ro, cy - ro, cx + ro, cy + ro,
        [=](float x, float y) {
            float d = std::hypot(x - cx, y - cy);
            // The larger distance wins, which keeps only points inside the outer circle and
            // outside the inner one. For radii 10 and 6, d = 8 gives -2 and d = 5 gives 1.
            return std::max(d - ro, ri - d);
        },
        [=](float, float) { return c; });
}

void Painter::roundRect(float x0, float y0, float x1, float y1, float r, Color c) {
    shape(
        x0, y0, x1, y1, [=](float x, float y) { return sdRoundRect(x, y, x0, y0, x1, y1, r); },
        [=](float, float) { return c; });
}

void Painter::roundRectGradient(float x0, float y0, float x1, float y1, float r, Color bottom, Color top) {
    shape(
        x0, y0, x1, y1, [=](float x, float y) { return sdRoundRect(x, y, x0, y0, x1, y1, r); },
        [=](float, float y) { return mix(bottom, top, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); });
}

void Painter::line(float x0, float y0, float x1, float y1, float w, Color c) {
    float hw = w * 0.5f;
    shape(
        std::min(x0, x1) - hw, std::min(y0, y1) - hw, std::max(x0, x1) + hw, std::max(y0, y1) + hw,
        [=](float x, float y) {
            float dx = x1 - x0, dy = y1 - y0;
            float len2 = dx * dx + dy * dy;
            // Clamping the nearest point to the segment gives round ends that reach half the width
            // past each endpoint; a segment of zero length becomes a dot.
            float t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f) : 0;
            return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - hw;
        },
        [=](float, float) { return c; });
}

void Painter::polygon(const Vec2* pts, int n, Color c) {
    if (n < 3) return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].x);
        x1 = std::max(x1, pts[i].x);
        y0 = std::min(y0, pts[i].y);
        y1 = std::max(y1, pts[i].y);
    }
    std::vector<Vec2> p(pts, pts + n);
    shape(
        x0, y0, x1, y1,
        [p](float x, float y) {
            // Signed distance to a simple polygon (even-odd inside test).
            float d = 1e9f;
            bool inside = false;
            // `j` starts at the last point, so the closing edge is included and callers need not
            // repeat the first point.
            for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                Vec2 a = p[j], b = p[i];
                float ex = b.x - a.x, ey = b.y - a.y;
                float wx = x - a.x, wy = y - a.y;
                float len2 = ex * ex + ey * ey;
                float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0;
                d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
                // Comparing with > on both ends counts a vertex level with the point once, not
                // twice, and skips horizontal edges, so the division is never by zero.
                if (((a.y > y) != (b.y > y)) && (x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x))
                    inside = !inside;
            }
            return inside ? -d : d;
        },
        [=](float, float) { return c; });
}

void Painter::text(const std::string& s, float cx, float cy, int px, Color c, bool bold) {
    Font& font = Font::ui();
    if (!font.isOpen()) return;
    GlyphAtlas& atlas = font.atlas(px, bold);
    std::u32string chars = decodeUtf8(s);
    // Reversed extremes, so the first glyph replaces both. If no character has a glyph they stay
    // reversed and the method returns below.
    float width = 0, top = -1e9f, bottom = 1e9f;
    for (char32_t ch : chars)
        if (const Glyph* g = atlas.glyph(ch)) {
            width += g->advance;
            top = std::max(top, g->bearingY);
            bottom = std::min(bottom, g->bearingY - static_cast<float>(g->height));
        }
    if (top < bottom) return;
    float x = cx - width * 0.5f;
    // Centres the actual ink, not the font's line height: with top 14 and bottom 0 the baseline
    // lies 7 pixels below cy.
    float baseline = cy - (top + bottom) * 0.5f;
    const Texture& at = *atlas.texture();
    for (char32_t ch : chars) {
        const Glyph* g = atlas.glyph(ch);
        if (!g) continue;
        // Only the drawn position is rounded; x keeps its fraction so rounding errors do not add
        // up along the string.
        int gx0 = static_cast<int>(std::lround(x + g->bearingX));
        int gy0 = static_cast<int>(std::lround(baseline + g->bearingY)) - g->height;
        for (int yy = 0; yy < g->height; ++yy)
            for (int xx = 0; xx < g->width; ++xx) {
                float cov = at.pixel(g->atlasX + xx, g->atlasY + yy)[3] / 255.0f;
                if (cov > 0) blend(gx0 + xx, gy0 + yy, c, cov);
            }
        x += g->advance;
    }
}

}  // namespace game
