// The UI half of GlRenderer: images (simple, sliced, filled), texts and button tints, canvas by canvas,
// clipped by scroll views.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/font.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Local (pivot-relative) point to canvas point through the element's transform, as an affine map.
struct Affine {
    // o is where the local origin lands; ax and ay are the canvas steps for one local unit along x
    // and y.
    Vec2 o, ax, ay;
    explicit Affine(const Transform& t) {
        Vec3 p0 = t.transformPoint({0, 0, 0});
        Vec3 px = t.transformPoint({1, 0, 0});
        Vec3 py = t.transformPoint({0, 1, 0});
        o = p0.xy();
        ax = (px - p0).xy();
        ay = (py - p0).xy();
    }
    // With o = (10, 5), ax = (2, 0) and ay = (0, 2), the local point (3, 1) maps to (16, 7).
    Vec2 operator()(float x, float y) const { return o + ax * x + ay * y; }
    // The square root of the area factor, one number even for uneven scaling: 2 by 8 gives 4. The
    // absolute value keeps mirrored elements positive.
    float scale() const { return std::sqrt(std::fabs(ax.x * ay.y - ax.y * ay.x)); }
};

Color mulColor(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Draws the canvases in the order collectUi returns them, and each canvas's nodes in list order,
// so later ones cover earlier ones. The projection works in canvas units with the origin at the
// bottom left; scissor rectangles are in pixels, hence the scale factor.
void GlRenderer::drawUi(Scene& scene) {
    auto canvases = collectUi(scene);
    for (auto& entry : canvases) {
        Canvas* canvas = entry.canvas;
        Vec2 size = canvas->canvasSize();
        float scale = canvas->scaleFactor();
        setProjection(0, size.x, 0, size.y);
        for (const UiNode& node : entry.nodes) {
            if (!node.graphic || !node.graphic->isActiveAndEnabled()) continue;
            ScissorRect sc;
            if (node.clip) {
                Vec3 c[4];
                node.clip->worldCorners(c);
                // The scissor can only be an upright rectangle, so a rotated clip area is replaced
                // by the box around its four corners.
                float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
                for (auto& p : c) {
                    x0 = std::min(x0, p.x);
                    x1 = std::max(x1, p.x);
                    y0 = std::min(y0, p.y);
                    y1 = std::max(y1, p.y);
                }
                sc.on = true;
                // Rounds outwards so partly covered edge pixels stay visible: 10.2 to 20.5 at
                // scale 2 becomes x = 20 and width 41 - 20 = 21. Width and height are held at zero
                // or more because GL rejects negative ones.
                sc.x = static_cast<int>(std::floor(x0 * scale));
                sc.y = static_cast<int>(std::floor(y0 * scale));
                sc.w = std::max(0, static_cast<int>(std::ceil(x1 * scale)) - sc.x);
                sc.h = std::max(0, static_cast<int>(std::ceil(y1 * scale)) - sc.y);
            }
            if (auto* img = dynamic_cast<Image*>(node.graphic)) {
                Color tint{1, 1, 1, 1};
                if (auto* b = node.object->getComponent<Button>(); b && b->enabled()) tint = b->stateTint();
                drawImage(node, *img, tint, sc);
            } else if (auto* txt = dynamic_cast<Text*>(node.graphic)) {
                drawText(node, *txt, scale, sc);
            }
        }
        flush();
    }
}

// Draws an image as one quad, nine pieces, a cut quad or a fan, depending on its type. Geometry is
// worked out in the element's local rectangle and mapped to the canvas as it is emitted, so
// rotation and scale apply to each form alike.
void GlRenderer::drawImage(const UiNode& node, const Image& img, Color tint, const ScissorRect& sc) {
    Color color = mulColor(img.color, tint);
    if (color.a <= 0.001f) return;
    UiRect r = node.rect->localRect();
    Affine map(node.rect->transform());
    const Sprite* s = img.sprite.get();
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    GLuint tex = whiteTexture_;
    if (s && s->texture) {
        float tw = static_cast<float>(s->texture->width), th = static_cast<float>(s->texture->height);
        u0 = s->rectX / tw;
        u1 = (s->rectX + s->rectW) / tw;
        v0 = s->rectY / th;
        v1 = (s->rectY + s->rectH) / th;
        tex = textureFor(s->texture);
        // Shrinks the rectangle around its centre to the sprite's proportions. A square sprite in
        // a 200 by 100 rectangle has want = 1 and have = 2, so the width becomes 100.
        if (img.preserveAspect && s->rectH > 0 && r.height() > 0) {
            float want = s->rectW / s->rectH, have = r.width() / r.height();
            if (have > want) {
                float w = r.height() * want, cx = (r.xMin + r.xMax) * 0.5f;
                r.xMin = cx - w * 0.5f;
                r.xMax = cx + w * 0.5f;
            } else {
                float h = r.width() / want, cy = (r.yMin + r.yMax) * 0.5f;
                r.yMin = cy - h * 0.5f;
                r.yMax = cy + h * 0.5f;
            }
        }
    }
    bindBatch(tex, sc);
    auto emit = [&](float x0, float y0, float x1, float y1, float a0, float b0, float a1, float b1) {
        Vec2 p[4] = {map(x0, y0), map(x0, y1), map(x1, y1), map(x1, y0)};
        Vec2 uv[4] = {{a0, b0}, {a0, b1}, {a1, b1}, {a1, b0}};
        quad(p, uv, color);
    };
    if (img.type == Image::Type::Sliced && s && s->border.any()) {
        // Nine pieces: the corners keep their size (border pixels at 100 per canvas unit of a
        // 100-pixels-per-unit sprite), edges stretch one way, the middle both.
        float k = 100.0f / s->pixelsPerUnit;
        float bl = s->border.left * k, br = s->border.right * k, bb = s->border.bottom * k,
              bt = s->border.top * k;
        // When the borders do not fit, they shrink together: 30 + 30 in a width of 40 gives a
        // factor of 0.667 and borders of 20 that just meet. One factor serves both directions, so
        // corners keep their proportions.
        float fit =
            std::min({1.0f, r.width() / std::max(bl + br, 1e-3f), r.height() / std::max(bb + bt, 1e-3f)});
        bl *= fit;
        br *= fit;
        bb *= fit;
        bt *= fit;
        float tw = static_cast<float>(s->texture->width), th = static_cast<float>(s->texture->height);
        float xs[4] = {r.xMin, r.xMin + bl, r.xMax - br, r.xMax};
        float ys[4] = {r.yMin, r.yMin + bb, r.yMax - bt, r.yMax};
        // Texture cuts use the unscaled border pixels, so a shrunken corner still shows its whole
        // picture instead of a cropped one.
        float us[4] = {u0, u0 + s->border.left / tw, u1 - s->border.right / tw, u1};
        float vs[4] = {v0, v0 + s->border.bottom / th, v1 - s->border.top / th, v1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    emit(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
        return;
    }
    if (img.type != Image::Type::Filled || img.fillAmount() >= 1.0f) {
        emit(r.xMin, r.yMin, r.xMax, r.yMax, u0, v0, u1, v1);
        return;
    }
    float f = img.fillAmount();
    if (f <= 0) return;
    // The rectangle and the texture coordinates are cut by the same fraction, so the picture is
    // revealed rather than squeezed. Origin 1 keeps the right end: a quarter of 0 to 100 draws 75
    // to 100 with the last quarter of the texture.
    if (img.fillMethod == Image::FillMethod::Horizontal) {
        if (img.fillOrigin == 1)
            emit(r.xMax - r.width() * f, r.yMin, r.xMax, r.yMax, u1 - (u1 - u0) * f, v0, u1, v1);
        else
            emit(r.xMin, r.yMin, r.xMin + r.width() * f, r.yMax, u0, v0, u0 + (u1 - u0) * f, v1);
        return;
    }
    // The same cut upwards; origin 1 keeps the top end, any other value the bottom.
    if (img.fillMethod == Image::FillMethod::Vertical) {
        if (img.fillOrigin == 1)
            emit(r.xMin, r.yMax - r.height() * f, r.xMax, r.yMax, u0, v1 - (v1 - v0) * f, u1, v1);
        else
            emit(r.xMin, r.yMin, r.xMax, r.yMin + r.height() * f, u0, v0, u1, v0 + (v1 - v0) * f);
        return;
    }
    // Radial: a fan from the centre, starting at the origin side and sweeping by f of a full turn;
    // the rectangle's corners are added as fan points so the edges stay straight.
    float cx = (r.xMin + r.xMax) * 0.5f, cy = (r.yMin + r.yMax) * 0.5f;
    float hx = r.width() * 0.5f, hy = r.height() * 0.5f;
    static const float originAngles[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
    float start = originAngles[std::clamp(img.fillOrigin, 0, 3)];
    // Angles grow counter-clockwise with y pointing up, so a clockwise fill steps through them
    // backwards.
    float dir = img.fillClockwise ? -1.0f : 1.0f;
    float sweep = f * 2 * kPi;
    // Where a ray from the centre at angle a leaves the rectangle: the nearer of its vertical and
    // horizontal sides. With hx = 50, hy = 20 and 45 degrees the distances are 70.7 and 28.3,
    // giving (20, 20) from the centre. A ray parallel to one pair of sides gets a huge distance
    // there, so the other pair decides.
    auto edgePoint = [&](float a) {
        float c = std::cos(a), s2 = std::sin(a);
        float t = std::min(std::fabs(c) > 1e-6f ? hx / std::fabs(c) : 1e9f,
                           std::fabs(s2) > 1e-6f ? hy / std::fabs(s2) : 1e9f);
        return Vec2{cx + c * t, cy + s2 * t};
    };
    std::vector<float> steps;
    for (int k = 0; k <= 48; ++k) steps.push_back(sweep * k / 48.0f);
    // The rectangle's corners, at their true angles (45 degrees only for a square).
    float ca = std::atan2(hy, hx);
    for (float corner : {ca, kPi - ca, kPi + ca, 2 * kPi - ca}) {
        // The corner's distance from the start, measured in the sweep direction and brought into
        // one turn. Adding two turns keeps the fmod argument positive, as the difference never
        // goes below -2.5 pi. Corners beyond the sweep are left out.
        float rel = std::fmod((corner - start) * dir + 4 * kPi, 2 * kPi);
        if (rel < sweep) steps.push_back(rel);
    }
    // The corners were appended after the even steps; the fan joins neighbours, so the angles must
    // be in order.
    std::sort(steps.begin(), steps.end());
    auto uvOf = [&](Vec2 p) {
        return Vec2{u0 + (u1 - u0) * (p.x - r.xMin) / r.width(),
                    v0 + (v1 - v0) * (p.y - r.yMin) / r.height()};
    };
    Vec2 centre{cx, cy};
    for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
        // A corner that falls on an even step would give a triangle with no area.
        if (steps[k + 1] - steps[k] < 1e-6f) continue;
        Vec2 a = edgePoint(start + dir * steps[k]), b = edgePoint(start + dir * steps[k + 1]);
        triangle(map(centre.x, centre.y), map(a.x, a.y), map(b.x, b.y), uvOf(centre), uvOf(a), uvOf(b),
                 color);
    }
}

// Lays the text out in the element's local rectangle and pushes one quad per glyph. Empty or
// almost transparent text, an unopened font and an empty layout draw nothing.
void GlRenderer::drawText(const UiNode& node, const Text& text, float canvasScale, const ScissorRect& sc) {
    if (text.text.empty() || text.color.a <= 0.001f) return;
    Font& font = Font::ui();
    if (!font.isOpen()) return;
    UiRect r = node.rect->localRect();
    Affine map(node.rect->transform());
    // Screen pixels per local unit, combining the canvas scale with the element's own, so the
    // layout knows the size at which glyphs will appear. The small floor keeps it above zero for
    // an element scaled to nothing.
    float ppu = canvasScale * std::max(map.scale(), 1e-3f);
    TextStyle style;
    style.fontSize = text.fontSize;
    style.bold = text.bold;
    // The alignment value counts through a grid of three columns, so the remainder is the column
    // and the quotient the row: 5 gives 2 across and 1 down.
    int a = static_cast<int>(text.alignment);
    style.hAlign = a % 3;
    style.vAlign = a / 3;
    style.wrap = text.wrap;
    style.lineSpacing = text.lineSpacing;
    style.bestFit = text.bestFit;
    TextLayout layout = layoutText(font, text.text, style, r.xMin, r.yMin, r.xMax, r.yMax, ppu);
    if (layout.quads.empty()) return;
    // The atlas is known once the layout is done, and it is resolved before any glyph is pushed,
    // so an upload cannot split this text's quads.
    bindBatch(textureFor(layout.atlas), sc);
    for (const GlyphQuad& q : layout.quads) {
        Vec2 p[4] = {map(q.x0, q.y0), map(q.x0, q.y1), map(q.x1, q.y1), map(q.x1, q.y0)};
        Vec2 uv[4] = {{q.u0, q.v0}, {q.u0, q.v1}, {q.u1, q.v1}, {q.u1, q.v0}};
        quad(p, uv, text.color);
    }
}

}  // namespace engine
