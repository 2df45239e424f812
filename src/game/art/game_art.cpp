/*
 * Paints the game's sprites in code and puts them into a SpriteRegistry under fixed names.
 * registerGameArt is the entry point: it opens the UI font first, because several pictures carry
 * text, then runs the draw functions, whose textures add() wraps into sprites with a scale, pivot
 * and border. Most shapes go through Painter as a signed distance in pixels, negative inside, plus
 * a colour function; pixel rows count from the bottom up. The table takes two stages: drawFrame
 * paints rails, cushion shade and pockets once, and a lazy loader per cloth later lays that shared
 * frame over drawCloth's result in composeTable. A registry that already holds "table_frame" is
 * left as it is.
 */
#include "game/art/game_art.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/font.h"
#include "game/art/ball_art.h"
#include "game/art/painter.h"
#include "game/art/table_art.h"
#include "game/table/table_geometry.h"

namespace game {

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979f;
using TexPtr = std::shared_ptr<Texture>;

TexPtr newTex(int w, int h) {
    return std::make_shared<Texture>(w, h);
}

// ppu is pixels per world unit, so a sprite's size in the world is its pixel size divided by ppu:
// the 64-pixel ball icon at ppu 200 is 0.32 units wide. The pivot is a fraction of the picture,
// with the centre as default.
void add(SpriteRegistry& reg, const std::string& name, TexPtr tex, float ppu = 100.0f,
         Vec2 pivot = {0.5f, 0.5f}, SpriteBorder border = {}) {
    auto s = std::make_shared<Sprite>(name, std::move(tex), ppu, pivot);
    s->border = border;
    reg.add(s);
}

// Cheap value noise for cloth and wood, deterministic.
float hashNoise(int x, int y) {
    // The arithmetic is unsigned on purpose: these products overflow for ordinary coordinates,
    // which wraps for unsigned values but would be undefined for int. The same pixel gives the
    // same noise on each run.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits are scaled to 0..1 with both ends included; callers subtract 0.5 to get
    // noise centred on zero.
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// An index outside the list is clamped to the first or last cloth, so it still yields a colour and
// stays inside the array.
Color clothColor(int table) {
    static const Color c[kTableCloths] = {{0.05f, 0.42f, 0.20f, 1}, {0.06f, 0.30f, 0.55f, 1},
                                          {0.55f, 0.08f, 0.10f, 1}, {0.30f, 0.12f, 0.45f, 1},
                                          {0.02f, 0.40f, 0.42f, 1}, {0.22f, 0.30f, 0.40f, 1},
                                          {0.55f, 0.28f, 0.07f, 1}, {0.12f, 0.12f, 0.14f, 1},
                                          {0.10f, 0.36f, 0.10f, 1}, {0.62f, 0.18f, 0.38f, 1}};
    return c[std::clamp(table, 0, kTableCloths - 1)];
}

// The cloth: subtle weave, a lighter centre, the head string and the spots.
TexPtr drawCloth(int table) {
    namespace ta = table_art;
    const float ppu = 48.0f;
    // Rounding to whole pixels means the texture's real scale can differ slightly from ppu, which
    // is why composeTable works with fractions of the cloth's size and not with 48.
    int W = static_cast<int>(std::lround(ta::kClothWidth * ppu));
    int H = static_cast<int>(std::lround(ta::kClothHeight * ppu));
    auto tex = newTex(W, H);
    Color base = clothColor(table);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float u = (x + 0.5f) / W - 0.5f, v = (y + 0.5f) / H - 0.5f;
            // u and v run from -0.5 to 0.5, so brightness is 1.12 in the centre and falls to 1.12
            // - 0.55 * (0.3 + 0.5) = 0.68 in the corners. The noise then adds at most 0.025 either
            // way.
            float vignette = 1.12f - 0.55f * (u * u * 1.2f + v * v * 2.0f);
            float n = (hashNoise(x, y) - 0.5f) * 0.05f;
            tex->setPixel(x, y, shadeColor(base, vignette + n));
        }
    Painter p(*tex);
    // World to cloth pixels. The origin is the outer corner of the cushions, not the nose line,
    // because the cloth also runs under the cushions; composeTable uses the same origin, and the
    // two must agree or the spots shift against the frame.
    auto toPx = [&](float wx, float wy) {
        return Vec2{(wx - (ta::kNoseMinX - ta::kCushionWidth)) * ppu,
                    (wy - (ta::kNoseMinY - ta::kCushionWidth)) * ppu};
    };
    Color mark{1, 1, 1, 0.22f};
    Vec2 a = toPx(ta::kBreakAreaMaxX, ta::kNoseMinY), b = toPx(ta::kBreakAreaMaxX, ta::kNoseMaxY);
    p.line(a.x, a.y, b.x, b.y, 1.5f, mark);
    for (float sx : {ta::kBreakSpotX, ta::kCentreSpotX, ta::kFootSpotX}) {
        Vec2 s = toPx(sx, ta::kRespotY);
        p.circle(s.x, s.y, 2.5f, {1, 1, 1, 0.45f});
    }
    return tex;
}

// Rails, the cushions' bevel shade, pockets with their leather, diamonds and a drop shadow.
TexPtr drawFrame() {
    namespace ta = table_art;
    const float ppu = 80.0f;
    int W = static_cast<int>(std::lround(ta::kFrameWidth * ppu));
    int H = static_cast<int>(std::lround(ta::kFrameHeight * ppu));
    auto tex = newTex(W, H);
    // World position of the texture's lower left corner. toWorld and toPx are inverses built on
    // it; the loops pass px + 0.5 so that a pixel is judged at its centre.
    const float x0 = ta::kCenterX - ta::kFrameWidth * 0.5f, y0 = ta::kCenterY - ta::kFrameHeight * 0.5f;
    auto toWorld = [&](float px, float py) { return Vec2{x0 + px / ppu, y0 + py / ppu}; };
    auto toPx = [&](Vec2 w) { return Vec2{(w.x - x0) * ppu, (w.y - y0) * ppu}; };
    // Three nested rectangles in world units share this function: the cushion noses, the cushions'
    // back edge (cx, cy) and the rails' outer edge (rx, ry). The regions below are told apart by
    // the signed distances to them.
    const float cxMin = ta::kNoseMinX - ta::kCushionWidth, cxMax = ta::kNoseMaxX + ta::kCushionWidth;
    const float cyMin = ta::kNoseMinY - ta::kCushionWidth, cyMax = ta::kNoseMaxY + ta::kCushionWidth;
    const float rxMin = cxMin - ta::kRailWidth, rxMax = cxMax + ta::kRailWidth;
    const float ryMin = cyMin - ta::kRailWidth, ryMax = cyMax + ta::kRailWidth;
    Painter p(*tex);
    // Drop shadow under the rails.
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            Vec2 w = toWorld(px + 0.5f, py + 0.5f);
            float d = sdRoundRect(w.x, w.y - 0.05f, rxMin, ryMin, rxMax, ryMax, 0.3f);
            // Only pixels outside the shifted rail outline get shadow. It starts at alpha 0.5 on
            // the outline and fades with the square of the distance, reaching zero at
            // kFrameMargin, so it has no visible end; halfway out it is 0.125.
            if (d > 0 && d < ta::kFrameMargin) {
                float a = 1.0f - d / ta::kFrameMargin;
                p.blend(px, py, {0, 0, 0, 1}, 0.5f * a * a);
            }
        }
    // Wood rails with grain and a rounded top edge.
    p.shape(
        0, 0, static_cast<float>(W), static_cast<float>(H),
        [&](float px, float py) {
            Vec2 w = toWorld(px, py);
            float outer = sdRoundRect(w.x, w.y, rxMin, ryMin, rxMax, ryMax, 0.3f);
            float inner = -sdRoundRect(w.x, w.y, cxMin, cyMin, cxMax, cyMax, 0.02f);
            // The larger of the two distances is the intersection of "inside the outer edge" and
            // "outside the cushions' back edge", which leaves a hollow frame. Without the minus
            // sign on inner the rails would vanish and the playing field would be wood.
            // Multiplying by ppu turns world units into pixels, as in the other shapes.
            return std::max(outer, inner) * ppu;
        },
        [&](float px, float py) {
            Vec2 w = toWorld(px, py);
            // The corners lie beyond cyMax or cyMin, so they count as part of the horizontal rails
            // and their grain runs along x.
            bool horizontalRail = w.y > cyMax || w.y < cyMin;
            float along = horizontalRail ? w.x : w.y, across = horizontalRail ? w.y : w.x;
            // The inner sine bends the grain lines: it shifts the phase of the slow wave along the
            // rail by up to 1.6 radians, changing quickly across the rail. The result stays in
            // 0..1, as the mix needs.
            float grain =
                0.5f + 0.5f * std::sin(along * 3.0f + std::sin(across * 23.0f + along * 0.7f) * 1.6f);
            Color wood = mix(Color{0.36f, 0.19f, 0.09f, 1}, Color{0.50f, 0.28f, 0.13f, 1}, grain);
            float edge = -sdRoundRect(w.x, w.y, rxMin, ryMin, rxMax, ryMax, 0.3f);  // distance inwards
            float inner = sdRoundRect(w.x, w.y, cxMin, cyMin, cxMax, cyMax, 0.02f);
            // Uses the distance to the nearer of the rail's two edges. Brightness climbs from 0.7
            // at an edge to 1.1 once 0.12 units in, so both the outer and the inner side look
            // rounded.
            float bevel = std::clamp(std::min(edge, inner) / 0.12f, 0.0f, 1.0f);
            return shadeColor(
                wood,
                0.7f + 0.4f * bevel + (hashNoise(static_cast<int>(px), static_cast<int>(py)) - 0.5f) * 0.05f);
        });
    // The cushions: cloth from the cloth sprite shows through, shaded darker towards the rail.
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            Vec2 w = toWorld(px + 0.5f, py + 0.5f);
            float inRail = sdRoundRect(w.x, w.y, cxMin, cyMin, cxMax, cyMax, 0.02f);
            float inNose =
                sdRoundRect(w.x, w.y, ta::kNoseMinX, ta::kNoseMinY, ta::kNoseMaxX, ta::kNoseMaxY, 0.0f);
            // The band between the cushions' back edge and 0.02 units inside the nose. Only
            // translucent black goes here, so the cloth colour still comes through when
            // composeTable puts the frame on top; opaque paint would make the cushions the same on
            // each table.
            if (inRail < 0 && inNose > -0.02f) {
                // t is 0 at the band's inner limit and 1 at the rail, so the black's alpha runs
                // from 0.12 to 0.47.
                float t = std::clamp((inNose + 0.02f) / (ta::kCushionWidth + 0.02f), 0.0f, 1.0f);
                p.blend(px, py, {0, 0, 0, 1}, 0.12f + 0.35f * t);
                // A thin light line along the nose itself, blended after the shade so that the
                // darkening does not dull it.
                if (inNose > -0.02f && inNose < 0.015f) p.blend(px, py, {1, 1, 1, 1}, 0.18f);
            }
        }
    // The ball tray: a channel down the right-hand rail, from the top right pocket's rim to the bottom
    // right pocket, where potted balls queue.
    {
        Vec2 top = toPx({ta::kTrayX, ta::kTrayTopY}), bottom = toPx({ta::kTrayX, ta::kTrayBottomY});
        float hw = ta::kTrayWidth * 0.5f * ppu;
        // The light metal body goes first and the dark channel on top of it, inset by 3 pixels at
        // the sides and 2 at the ends, which leaves the rim. Corner radii equal to half the width
        // make both ends semicircles.
        p.roundRectGradient(top.x - hw - 3, bottom.y, top.x + hw + 3, top.y, hw + 3, {0.50f, 0.50f, 0.54f, 1},
                            {0.78f, 0.78f, 0.80f, 1});
        p.shape(
            top.x - hw, bottom.y + 2, top.x + hw, top.y - 2,
            [&](float x, float y) {
                return sdRoundRect(x, y, top.x - hw, bottom.y + 2, top.x + hw, top.y - 2, hw);
            },
            [&](float x, float) {
                // t is the distance from the channel's middle line as a fraction of its half
                // width. Shade falls from 1.3 in the middle to 0.7 at the walls, so the flat strip
                // reads as a groove.
                float t = std::fabs(x - top.x) / hw;
                return shadeColor(Color{0.10f, 0.08f, 0.07f, 1}, 1.3f - 0.6f * t * t);
            });
    }
    // Pockets: leather rim on the rail, then the hole.
    for (int n = 1; n <= 6; ++n) {
        // Pockets are painted after the rails, cushions and tray, because their opaque rim and
        // hole have to cover whatever of those reaches into them.
        Vec2 c = toPx(ta::pocketCenter(n));
        float r = ta::kPocketRadius * ppu;
        p.circle(c.x, c.y, r * 1.32f, {0.10f, 0.07f, 0.05f, 1});
        p.ring(c.x, c.y, r * 1.32f, r * 1.18f, {0.55f, 0.50f, 0.42f, 1});
        p.shape(
            c.x - r, c.y - r, c.x + r, c.y + r,
            [=](float x, float y) { return std::hypot(x - c.x, y - c.y) - r; },
            [=](float x, float y) {
                // The distance is measured from a point a quarter radius below the centre, so the
                // darkest part (0.4) sits low in the hole. At the top edge d would be 1.25, hence
                // the clamp.
                float d = std::hypot(x - c.x, y - c.y + r * 0.25f) / r;
                return shadeColor(Color{0.05f, 0.05f, 0.05f, 1}, 0.4f + 0.6f * std::clamp(d, 0.0f, 1.0f));
            });
    }
    // Diamonds at the eighths of the long rails and the quarters of the short ones.
    Color pearl{0.93f, 0.90f, 0.80f, 1};
    auto diamond = [&](Vec2 w) {
        Vec2 c = toPx(w);
        // Half the diamond's height: 0.075 units, or 6 pixels at this ppu. The half width is 0.7
        // of that.
        float s = 0.075f * ppu;
        Vec2 pts[4] = {{c.x, c.y - s}, {c.x + s * 0.7f, c.y}, {c.x, c.y + s}, {c.x - s * 0.7f, c.y}};
        p.polygon(pts, 4, pearl);
    };
    float len = ta::kNoseMaxX - ta::kNoseMinX, hgt = ta::kNoseMaxY - ta::kNoseMinY;
    float railMidTop = cyMax + ta::kRailWidth * 0.5f, railMidBottom = cyMin - ta::kRailWidth * 0.5f;
    for (int i = 1; i < 8; ++i) {
        // The fourth eighth is the middle of the long rail, where a six-pocket table has its side
        // pocket. That leaves six diamonds on each long rail.
        if (i == 4) continue;
        // Positions are fractions of the nose-to-nose length, not of the rail's outer length, so
        // the marks divide the playing area evenly.
        float x = ta::kNoseMinX + len * i / 8.0f;
        diamond({x, railMidTop});
        diamond({x, railMidBottom});
    }
    for (int i = 1; i < 4; ++i) {
        float y = ta::kNoseMinY + hgt * i / 4.0f;
        diamond({cxMin - ta::kRailWidth * 0.5f, y});
        diamond({cxMax + ta::kRailWidth * 0.5f, y});
    }
    return tex;
}

// A cue pointing +X with the tip at the right edge; style by index.
// The cloth (sampled at the frame's resolution) with the frame drawn over it.
TexPtr composeTable(const Texture& cloth, const Texture& frame) {
    namespace ta = table_art;
    // The result has the frame's pixel size, so a sprite made from it needs the frame's scale.
    // Cloth and frame are matched through world coordinates because they are drawn at different
    // scales, 48 and 80 pixels per unit.
    auto out = newTex(frame.width, frame.height);
    const float fx0 = ta::kCenterX - ta::kFrameWidth * 0.5f, fy0 = ta::kCenterY - ta::kFrameHeight * 0.5f;
    const float cx0 = ta::kNoseMinX - ta::kCushionWidth, cy0 = ta::kNoseMinY - ta::kCushionWidth;
    // World units per pixel, taken from the real pixel size and not from 1 / 80, since drawFrame
    // rounded that size.
    const float sx = ta::kFrameWidth / frame.width, sy = ta::kFrameHeight / frame.height;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            float wx = fx0 + (x + 0.5f) * sx, wy = fy0 + (y + 0.5f) * sy;
            float u = (wx - cx0) / ta::kClothWidth, v = (wy - cy0) / ta::kClothHeight;
            std::uint8_t* o = out->pixel(x, y);
            if (u >= 0 && u <= 1 && v >= 0 && v <= 1) {
                // Takes the nearest cloth texel without filtering. The min is needed for u or v of
                // exactly 1, which would otherwise index one column or row past the end.
                const std::uint8_t* c =
                    cloth.pixel(std::min(cloth.width - 1, static_cast<int>(u * cloth.width)),
                                std::min(cloth.height - 1, static_cast<int>(v * cloth.height)));
                std::copy(c, c + 4, o);
            }
            const std::uint8_t* f = frame.pixel(x, y);
            // Standard "over" blending with straight, not premultiplied, alpha. The output pixel
            // already holds the cloth, so da has to be read before the loop and the alpha written
            // after it. Black at alpha 120 over an opaque cloth value of 200 gives 200 * (1 - 120
            // / 255) + 0.5 = 106.4, stored as 106.
            float a = f[3] / 255.0f, da = o[3] / 255.0f;
            float oa = a + da * (1 - a);
            for (int k = 0; k < 3; ++k)
                o[k] = static_cast<std::uint8_t>(oa > 0 ? (f[k] * a + o[k] * da * (1 - a)) / oa + 0.5f : 0);
            o[3] = static_cast<std::uint8_t>(oa * 255.0f + 0.5f);
        }
    return out;
}

// Draws a horizontal cue, butt at the left and tip at the right edge, which is why registerGameArt
// puts the pivot at {1, 0.5}. The index picks the butt colour, its parity the accent colour, and
// from 3 and 5 upwards it adds a further ring and inlaid points.
TexPtr drawCue(int index) {
    const int W = 1024, H = 28;
    auto tex = newTex(W, H);
    Painter p(*tex);
    static const Color butts[kCueStyles] = {{0.18f, 0.10f, 0.05f, 1}, {0.10f, 0.10f, 0.12f, 1},
                                            {0.45f, 0.05f, 0.06f, 1}, {0.05f, 0.18f, 0.45f, 1},
                                            {0.05f, 0.35f, 0.15f, 1}, {0.40f, 0.30f, 0.05f, 1},
                                            {0.30f, 0.05f, 0.35f, 1}, {0.85f, 0.85f, 0.85f, 1},
                                            {0.60f, 0.35f, 0.10f, 1}, {0.02f, 0.02f, 0.02f, 1}};
    Color butt = butts[std::clamp(index, 0, kCueStyles - 1)];
    Color accent = index % 2 ? Color{0.85f, 0.72f, 0.30f, 1} : Color{0.92f, 0.92f, 0.88f, 1};
    const float cy = H * 0.5f;
    // Taper: 12 px radius at the butt, 4.5 px at the tip.
    auto radius = [&](float x) { return 12.0f - 7.5f * (x / W); };
    p.shape(
        0, 0, static_cast<float>(W), static_cast<float>(H),
        [&](float x, float y) {
            // The first term is the tapered side, the second cuts the cue off at the left edge and
            // one pixel before the right one.
            return std::max(std::fabs(y - cy) - radius(x), std::max(-x, x - (W - 1.0f)));
        },
        [&](float x, float y) {
            Color c;
            if (x > W - 10)
                c = {0.25f, 0.45f, 0.80f, 1};  // chalked tip
            else if (x > W - 34)
                c = {0.96f, 0.95f, 0.90f, 1};  // ferrule
            else if (x < 380)
                c = butt;  // butt
            else
                c = {0.86f, 0.70f, 0.46f, 1};  // maple shaft
            // From here on the tests overwrite the colour chosen above, so their order matters.
            // This one fades butt into shaft over 50 pixels: at x = 355 the two are mixed half and
            // half.
            if (x > 330 && x < 380) c = mix(butt, Color{0.86f, 0.70f, 0.46f, 1}, (x - 330) / 50.0f);
            if ((x > 60 && x < 70) || (x > 300 && x < 308) || (index >= 3 && x > 150 && x < 160)) c = accent;
            if (x < 50) c = shadeColor(butt, 0.6f);  // wrap
            float rr = radius(x);
            float t = (y - cy) / rr;  // -1 bottom .. 1 top
            // A parabola across the cue's thickness: 1.05 on the axis, 0.95 at the top edge and
            // 0.45 at the bottom, brightest about a third of the way up. Dividing by the local
            // radius keeps the shading the same along the taper.
            float light = 1.05f + 0.25f * t - 0.35f * t * t;
            return shadeColor(c, light);
        });
    if (index >= 5)  // decorated butts: points inlaid in the accent colour
        for (int k = 0; k < 4; ++k) {
            // The points start at x = 120, 175, 230 and 285 and are 40 long, so the last ends at
            // 325, before the fade into the shaft begins at 330.
            float x = 120 + k * 55.0f;
            Vec2 pts[3] = {{x, cy - 6}, {x + 40, cy}, {x, cy + 6}};
            p.polygon(pts, 3, accent);
        }
    return tex;
}

// Builds a face from the index alone, layer over layer, so later parts cover earlier ones. The
// index must not be negative: the remainders would be negative too and read outside the colour
// tables.
TexPtr drawAvatar(int index) {
    const int S = 128;
    auto tex = newTex(S, S);
    Painter p(*tex);
    static const Color bg[kAvatars] = {
        {0.90f, 0.35f, 0.30f, 1}, {0.25f, 0.55f, 0.90f, 1}, {0.30f, 0.70f, 0.40f, 1},
        {0.95f, 0.70f, 0.20f, 1}, {0.60f, 0.40f, 0.85f, 1}, {0.20f, 0.75f, 0.75f, 1},
        {0.90f, 0.50f, 0.70f, 1}, {0.45f, 0.45f, 0.50f, 1}, {0.80f, 0.55f, 0.30f, 1},
        {0.35f, 0.35f, 0.75f, 1}, {0.55f, 0.75f, 0.25f, 1}, {0.85f, 0.25f, 0.50f, 1}};
    static const Color skin[4] = {{0.98f, 0.85f, 0.72f, 1},
                                  {0.87f, 0.67f, 0.50f, 1},
                                  {0.65f, 0.45f, 0.30f, 1},
                                  {0.42f, 0.28f, 0.18f, 1}};
    static const Color hair[4] = {{0.15f, 0.10f, 0.07f, 1},
                                  {0.55f, 0.35f, 0.15f, 1},
                                  {0.85f, 0.70f, 0.35f, 1},
                                  {0.10f, 0.10f, 0.10f, 1}};
    Color b = bg[index % kAvatars];
    p.roundRectGradient(0, 0, S, S, 18, shadeColor(b, 0.75f), b);
    // The two formulas step through the tables in opposite directions, giving (skin, hair) pairs
    // (1, 2), (0, 3), (3, 0), (2, 1) for indices 0 to 3. The pairs then repeat every four avatars
    // while the background goes on changing.
    Color sk = skin[(index * 7 + 1) % 4], hr = hair[(index * 5 + 2) % 4];
    // Taking the background colour five places further on keeps the shirt from blending into its
    // own background.
    Color shirt = shadeColor(bg[(index + 5) % kAvatars], 0.8f);
    // Shoulders, head, hair, eyes and a smile.
    p.shape(
        14, 0, 114, 46,
        [](float x, float y) { return std::hypot((x - 64) / 50.0f, (y - 6) / 40.0f) * 40 - 40; },
        [=](float, float) { return shirt; });
    p.circle(64, 70, 30, sk);
    // Avatars 2, 5, 8 and so on stay bald.
    if (index % 3 != 2)
        p.shape(
            30, 70, 98, 104,
            [](float x, float y) {
                float d = std::hypot(x - 64, y - 74) - 33;
                // Keeps only the part of the hair circle above y = 78, so it forms a cap that ends
                // above the eyes.
                return std::max(d, 78.0f - y);
            },
            [=](float, float) { return hr; });
    p.circle(53, 72, 3.5f, {0.1f, 0.1f, 0.12f, 1});
    p.circle(75, 72, 3.5f, {0.1f, 0.1f, 0.12f, 1});
    p.shape(
        50, 52, 78, 64,
        [](float x, float y) {
            // A ring of radius 11 and half thickness 1.6 around (64, 66). The next line keeps only
            // what lies below y = 60, and that lower arc is the smile.
            float d = std::fabs(std::hypot(x - 64, y - 66) - 11) - 1.6f;
            return std::max(d, y - 60.0f);
        },
        [](float, float) {
            return Color{0.45f, 0.12f, 0.12f, 1};
        });
    return tex;
}

TexPtr drawNoAvatar() {
    const int S = 128;
    auto tex = newTex(S, S);
    Painter p(*tex);
    p.roundRect(0, 0, S, S, 18, {0.35f, 0.37f, 0.42f, 1});
    p.circle(64, 74, 26, {0.62f, 0.64f, 0.70f, 1});
    p.shape(
        14, 0, 114, 44,
        [](float x, float y) { return std::hypot((x - 64) / 48.0f, (y - 4) / 40.0f) * 40 - 40; },
        [](float, float) {
            return Color{0.62f, 0.64f, 0.70f, 1};
        });
    return tex;
}

// Three layers: a dark outline, a lighter gradient face inset by 2 to 3 pixels, and a translucent
// gloss strip on the upper half. The corner radius of 16 has to stay within the 18-pixel border
// given at registration.
TexPtr drawButton(Color c) {
    auto tex = newTex(96, 48);
    Painter p(*tex);
    p.roundRect(0, 0, 96, 48, 16, shadeColor(c, 0.55f));
    p.roundRectGradient(2, 3, 94, 46, 14, shadeColor(c, 0.85f), shadeColor(c, 1.2f));
    p.roundRect(8, 28, 88, 42, 7, {1, 1, 1, 0.18f});
    return tex;
}

// A dark glassy panel with a thin light edge; `scale` widens the corners and the edge alike.
TexPtr drawPanel(int w = 64, int h = 64, float scale = 1.0f) {
    auto tex = newTex(w, h);
    Painter p(*tex);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h), r = 16 * scale;
    p.roundRect(0, 0, fw, fh, r, {0.05f, 0.07f, 0.10f, 0.78f});
    p.shape(
        0, 0, fw, fh,
        [=](float x, float y) {
            // Turns the filled shape into a stroke: its centre line lies 1.5 * scale inside the
            // outline and it is scale wide to each side. At scale 1 it covers 0.5 to 2.5 pixels
            // from the edge, at scale 2 it covers 1 to 5.
            return std::fabs(sdRoundRect(x, y, 0, 0, fw, fh, r) + 1.5f * scale) - scale;
        },
        [](float, float) {
            return Color{1, 1, 1, 0.22f};
        });
    return tex;
}

TexPtr drawCoin() {
    auto tex = newTex(64, 64);
    Painter p(*tex);
    p.circle(32, 31, 30, {0.62f, 0.42f, 0.05f, 1});
    // The bright face is 2 pixels smaller and 2 higher than the dark disc, so the two meet at the
    // top and 4 pixels of dark show at the bottom, which looks like the coin's thickness.
    p.circle(32, 33, 28, {0.98f, 0.80f, 0.20f, 1});
    p.ring(32, 33, 23, 20, {0.85f, 0.62f, 0.10f, 1});
    Vec2 star[10];
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up. Even ones lie at radius 15 and odd
        // ones at 6.5, which gives a five-pointed star with a point on top.
        float a = kPi / 2 + i * kPi / 5;
        float r = i % 2 ? 6.5f : 15.0f;
        star[i] = {32 + r * std::cos(a), 33 + r * std::sin(a)};
    }
    p.polygon(star, 10, {0.88f, 0.62f, 0.08f, 1});
    p.circle(24, 44, 5, {1, 1, 1, 0.35f});
    return tex;
}

TexPtr drawPocketButton() {
    auto tex = newTex(64, 64);
    Painter p(*tex);
    p.circle(32, 32, 30, {1, 1, 1, 0.28f});
    p.ring(32, 32, 30, 26, {1, 1, 1, 0.95f});
    Vec2 arrow[3] = {{20, 38}, {44, 38}, {32, 22}};
    p.polygon(arrow, 3, {1, 1, 1, 0.95f});
    return tex;
}

TexPtr drawPocketMarker() {
    auto tex = newTex(64, 64);
    Painter p(*tex);
    p.circle(32, 32, 30, {0.15f, 0.75f, 0.25f, 0.9f});
    p.ring(32, 32, 30, 26, {1, 1, 1, 1});
    p.line(19, 33, 28, 23, 6, {1, 1, 1, 1});
    p.line(28, 23, 46, 43, 6, {1, 1, 1, 1});
    return tex;
}

TexPtr drawSpinBall() {
    const int S = 256;
    auto tex = newTex(S, S);
    Painter p(*tex);
    const float c = S / 2.0f, r = S / 2.0f - 3;
    p.shape(
        0, 0, S, S, [=](float x, float y) { return std::hypot(x - c, y - c) - r; },
        [=](float x, float y) {
            float nx = (x - c) / r, ny = (y - c) / r;
            // Treats the disc as a sphere facing the viewer and recovers the normal's depth. The
            // max keeps soft edge pixels just outside the circle from taking the root of a
            // negative number, which would give NaN colours.
            float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
            // Light from the upper left and front; the vector's length is almost exactly 1, so l
            // stays within about 0..1.
            float l = std::max(0.0f, -0.45f * nx + 0.55f * ny + 0.70f * nz);
            float shine = std::pow(std::max(0.0f, l), 40.0f);
            // Facing the light, v reaches about 0.45 + 0.55 + 0.35 = 1.35, so each channel is
            // capped at 1 below. The power of 40 confines the highlight to a small spot.
            float v = 0.45f + 0.55f * l + 0.35f * shine;
            return Color{std::min(1.0f, 0.97f * v), std::min(1.0f, 0.96f * v), std::min(1.0f, 0.92f * v), 1};
        });
    Color guide{0.2f, 0.2f, 0.25f, 0.35f};
    p.line(c - r * 0.85f, c, c + r * 0.85f, c, 2, guide);
    p.line(c, c - r * 0.85f, c, c + r * 0.85f, 2, guide);
    p.ring(c, c, r * 0.5f, r * 0.5f - 2, guide);
    return tex;
}

TexPtr drawSpinMarker() {
    auto tex = newTex(32, 32);
    Painter p(*tex);
    p.circle(16, 16, 14, {1, 1, 1, 1});
    p.circle(16, 16, 11, {0.88f, 0.10f, 0.10f, 1});
    return tex;
}

TexPtr drawPowerTrack() {
    auto tex = newTex(64, 512);
    Painter p(*tex);
    p.roundRect(0, 0, 64, 512, 28, {0.04f, 0.05f, 0.07f, 0.85f});
    p.roundRect(3, 3, 61, 509, 25, {0.18f, 0.20f, 0.24f, 0.9f});
    p.roundRect(10, 14, 54, 498, 18, {0.02f, 0.02f, 0.03f, 1});
    for (int i = 1; i < 10; ++i) {
        // The groove runs from 14 to 498, and 484 / 10 = 48.4 sets nine ticks at its tenths; the
        // fifth falls on 256, the middle.
        float y = 14 + i * 48.4f;
        p.line(12, y, 20, y, 2, {1, 1, 1, 0.35f});
        p.line(44, y, 52, y, 2, {1, 1, 1, 0.35f});
    }
    return tex;
}

TexPtr drawPowerFill() {
    auto tex = newTex(40, 480);
    Painter p(*tex);
    p.shape(
        0, 0, 40, 480, [](float x, float y) { return sdRoundRect(x, y, 0, 0, 40, 480, 16); },
        [](float x, float y) {
            float t = y / 480.0f;  // bottom strong (red), top weak (green)
            // Red to yellow in the lower half, yellow to green in the upper. Both halves give the
            // same yellow at t = 0.5, so there is no seam.
            Color c = t < 0.5f
                          ? mix(Color{0.92f, 0.12f, 0.10f, 1}, Color{0.98f, 0.80f, 0.10f, 1}, t * 2)
                          : mix(Color{0.98f, 0.80f, 0.10f, 1}, Color{0.20f, 0.85f, 0.25f, 1}, (t - 0.5f) * 2);
            return shadeColor(c, 0.8f + 0.4f * (1 - std::fabs(x - 20) / 20));
        });
    return tex;
}

TexPtr drawPowerHandle() {
    auto tex = newTex(96, 40);
    Painter p(*tex);
    p.roundRect(0, 0, 96, 40, 12, {0.12f, 0.06f, 0.03f, 1});
    p.roundRectGradient(2, 2, 94, 38, 10, {0.45f, 0.25f, 0.10f, 1}, {0.75f, 0.50f, 0.25f, 1});
    // Five grip grooves at x = 22, 35, 48, 61 and 74, symmetric about the handle's middle at 48.
    for (int i = 0; i < 5; ++i) p.line(22 + i * 13.0f, 10, 22 + i * 13.0f, 30, 3, {0.2f, 0.1f, 0.05f, 0.7f});
    return tex;
}

TexPtr drawClockRing() {
    auto tex = newTex(128, 128);
    Painter p(*tex);
    p.ring(64, 64, 63, 55, {1, 1, 1, 1});
    return tex;
}

TexPtr drawBubble() {
    auto tex = newTex(96, 72);
    Painter p(*tex);
    p.roundRect(0, 16, 96, 72, 18, {0.0f, 0.0f, 0.0f, 0.35f});
    p.roundRect(2, 18, 94, 70, 16, {0.98f, 0.98f, 0.96f, 1});
    // The tail's base at y = 20 lies inside the body, which starts at 18, so the two light shapes
    // join without a dark gap. Its tip at y = 2 needs the 16 pixels left free below the bubble.
    Vec2 tail[3] = {{36, 20}, {56, 20}, {30, 2}};
    p.polygon(tail, 3, {0.98f, 0.98f, 0.96f, 1});
    return tex;
}

TexPtr drawBallHand() {
    auto tex = newTex(128, 128);
    Painter p(*tex);
    p.ring(64, 64, 60, 54, {1, 1, 1, 0.9f});
    for (int k = 0; k < 4; ++k) {
        float a = k * kPi / 2;
        float cx = 64 + 44 * std::cos(a), cy = 64 + 44 * std::sin(a);
        float tx = std::cos(a), ty = std::sin(a);
        // (tx, ty) points outwards and (-ty, tx) is perpendicular to it. For k = 0 the tip is
        // (124, 64) and the base runs from (108, 73) to (108, 55), so the arrow just touches the
        // ring's outer edge.
        Vec2 tri[3] = {{cx + tx * 16, cy + ty * 16}, {cx - ty * 9, cy + tx * 9}, {cx + ty * 9, cy - tx * 9}};
        p.polygon(tri, 3, {1, 1, 1, 0.95f});
    }
    return tex;
}

// The area where the cue ball in hand may go before the break, filled white with its corner-pocket
// corners cut off, 100 pixels per world unit; its edge line is drawn over it by the scene.
TexPtr drawPlacementArea() {
    const auto outline = TableGeometry::placementOutline(false);
    const float minX = TableGeometry::placeMinX, minY = TableGeometry::placeMinY;
    // Rounded up so that a fraction of a pixel at the right or top edge does not cut the outline.
    const int w = static_cast<int>(std::ceil((TableGeometry::placeMaxXBeforeBreak - minX) * 100.0f));
    const int h = static_cast<int>(std::ceil((TableGeometry::placeMaxY - minY) * 100.0f));
    auto tex = newTex(w, h);
    Painter p(*tex);
    std::vector<Vec2> px;
    for (const Vec2 q : outline) px.push_back({(q.x - minX) * 100.0f, (q.y - minY) * 100.0f});
    p.polygon(px.data(), static_cast<int>(px.size()), {1, 1, 1, 1});
    return tex;
}

// Shared by the "YOU WIN" picture and winnerBanner, so both kinds of winning message match.
constexpr Color kWinBannerColor{0.15f, 0.65f, 0.25f, 1};

TexPtr drawBanner(const std::string& title, Color c, int textSize = 72) {
    auto tex = newTex(512, 160);
    Painter p(*tex);
    p.roundRect(0, 0, 512, 160, 36, shadeColor(c, 0.45f));
    p.roundRectGradient(5, 6, 507, 155, 32, shadeColor(c, 0.8f), shadeColor(c, 1.25f));
    p.roundRect(20, 90, 492, 145, 24, {1, 1, 1, 0.15f});
    // The translucent black copy, one pixel right and four down, is the title's shadow and has to
    // be drawn before the white one.
    p.text(title, 257, 76, textSize, {0, 0, 0, 0.35f}, true);
    p.text(title, 256, 80, textSize, {1, 1, 1, 1}, true);
    return tex;
}

// The mark on the ghost ball when the aim would first meet a ball that is not the shooter's.
TexPtr drawWrongBall() {
    auto tex = newTex(64, 64);
    Painter p(*tex);
    p.circle(32, 32, 30, {0.90f, 0.10f, 0.10f, 0.30f});
    p.ring(32, 32, 30, 25, {0.95f, 0.15f, 0.12f, 1});
    p.line(17, 47, 47, 17, 6, {0.95f, 0.15f, 0.12f, 1});
    return tex;
}

TexPtr drawGlow() {
    auto tex = newTex(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 32;
            // Beyond the inscribed circle d exceeds 1, and the clamp keeps the corners
            // transparent; without it the squared negative would light them up again. Halfway out
            // the alpha is 0.25.
            float a = std::clamp(1 - d, 0.0f, 1.0f);
            tex->setPixel(x, y, {1, 1, 1, a * a});
        }
    return tex;
}

}  // namespace

// Draws a new banner on each call and keeps nothing here, so a caller that shows one for several
// frames should hold on to the returned sprite.
engine::SpriteRef winnerBanner(const std::string& name, const std::string& title) {
    // Smaller letters than "YOU WIN": a name and a word still fit inside the banner's frame.
    return makeSprite(name, drawBanner(title, kWinBannerColor, 54));
}

// This and the four name functions below build the registry keys, and registerGameArt uses them
// too, so a changed prefix stays consistent. They do not check the number: 16 gives "ball_16",
// which is not registered here.
std::string ballSpriteName(int n) {
    return "ball_" + std::to_string(n);
}
std::string ballIconName(int n) {
    return "ball_icon_" + std::to_string(n);
}
std::string cueSpriteName(int i) {
    return "cue_" + std::to_string(i);
}
std::string clothSpriteName(int t) {
    return "table_cloth_" + std::to_string(t);
}
std::string avatarSpriteName(int i) {
    return "avatar_" + std::to_string(i);
}

void registerGameArt(SpriteRegistry& reg) {
    // Makes repeated calls harmless: one sprite from the set stands for the whole set.
    if (reg.has("table_frame")) return;
    auto started = std::chrono::steady_clock::now();
    namespace ta = table_art;
    // The font has to be open before the first ball is drawn, since numbers and banner titles are
    // painted into the pixels. A failure is only logged, and the pictures are still made.
    if (!Font::ui().isOpen()) {
        std::string error;
        if (!Font::ui().open(error)) log().error("pictures are drawn without their texts: {}", error);
    }
    auto white = newTex(4, 4);
    Painter(*white).clear({1, 1, 1, 1});
    // 4 pixels at 4 per unit make a square of exactly one world unit, so scaling it gives the size
    // directly.
    add(reg, "white", white, 4.0f);
    for (int n = 0; n <= 15; ++n) {
        auto t = drawBallTexture(n);
        t->mipmaps = true;
        add(reg, ballSpriteName(n), t, 128.0f);
        // Ball 0, the cue ball, gets a sphere texture but no icon, so "ball_icon_0" is not in the
        // registry.
        if (n > 0) add(reg, ballIconName(n), drawBallIcon(n), 200.0f);
    }
    add(reg, "ball_shadow", drawBallShadow(), 100.0f);
    auto frame = drawFrame();
    // The scale comes from the rounded pixel width, so the sprite is exactly kFrameWidth units
    // wide.
    add(reg, "table_frame", frame, static_cast<float>(frame->width) / ta::kFrameWidth);
    // One opaque picture per table: its cloth under the frame, so the table is a single layer to draw.
    for (int t = 0; t < kTableCloths; ++t)
        reg.addLazy(clothSpriteName(t), [t, frame] {
            auto tex = composeTable(*drawCloth(t), *frame);
            return std::make_shared<const Sprite>(clothSpriteName(t), tex,
                                                  static_cast<float>(tex->width) / table_art::kFrameWidth);
        });
    // A cue is 7 world units long, its tip at the pivot.
    for (int i = 0; i < kCueStyles; ++i) {
        auto cue = drawCue(i);
        cue->mipmaps = true;
        add(reg, cueSpriteName(i), cue, 1024.0f / 7.0f, {1.0f, 0.5f});
    }
    for (int i = 0; i < kAvatars; ++i) add(reg, avatarSpriteName(i), drawAvatar(i));
    add(reg, "avatar_none", drawNoAvatar());
    const std::pair<const char*, Color> buttons[] = {{"button_green", {0.20f, 0.70f, 0.25f, 1}},
                                                     {"button_blue", {0.15f, 0.45f, 0.90f, 1}},
                                                     {"button_red", {0.85f, 0.18f, 0.15f, 1}},
                                                     {"button_grey", {0.50f, 0.52f, 0.56f, 1}},
                                                     {"button_yellow", {0.95f, 0.70f, 0.10f, 1}}};
    for (auto& [name, c] : buttons) add(reg, name, drawButton(c), 100, {0.5f, 0.5f}, {18, 18, 18, 18});
    add(reg, "panel", drawPanel(), 100, {0.5f, 0.5f}, {18, 18, 18, 18});
    // A player's panel on the table, 5.13 x 0.87 units: drawn in the world, under the potted-balls
    // icons that lie in it.
    add(reg, "player_panel", drawPanel(924, 156, 2.0f), 180.0f);
    add(reg, "coin", drawCoin());
    add(reg, "pocket_button", drawPocketButton(), 100.0f);
    add(reg, "pocket_marker", drawPocketMarker(), 100.0f);
    add(reg, "spin_ball", drawSpinBall());
    add(reg, "spin_marker", drawSpinMarker());
    // Only two opposite sides get a border, 30 pixels each, which covers the track's 28-pixel
    // round ends.
    add(reg, "power_track", drawPowerTrack(), 100, {0.5f, 0.5f}, {0, 30, 0, 30});
    add(reg, "power_fill", drawPowerFill());
    add(reg, "power_handle", drawPowerHandle());
    add(reg, "clock_ring", drawClockRing());
    add(reg, "message_bubble", drawBubble(), 100, {0.5f, 0.5f}, {20, 24, 20, 20});
    // 128 pixels at this scale come out 0.9 world units wide.
    add(reg, "ball_hand", drawBallHand(), 128.0f / 0.9f);
    // The default of 100 pixels per unit matches the factor inside drawPlacementArea; if one
    // changes, the other must follow or the area no longer fits the table.
    add(reg, "placement_area", drawPlacementArea());
    add(reg, "win_message", drawBanner("YOU WIN", kWinBannerColor));
    add(reg, "lose_message", drawBanner("YOU LOSE", {0.75f, 0.15f, 0.12f, 1}));
    add(reg, "solids_message", drawBanner("SOLIDS", {0.90f, 0.55f, 0.10f, 1}));
    add(reg, "stripes_message", drawBanner("STRIPES", {0.20f, 0.45f, 0.85f, 1}));
    add(reg, "wrong_ball", drawWrongBall());
    add(reg, "glow", drawGlow());
    log().info("pictures drawn in {:.0f} ms",
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace game
