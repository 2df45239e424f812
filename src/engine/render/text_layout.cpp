/*
 * Lays text out in pixels and converts the result to local units at the end. The decoded text is
 * broken into lines with the glyph advances of an atlas for the current pixel size; with best fit
 * on, this repeats at smaller sizes until the block fits or the size limit is reached. The last
 * attempt's atlas and lines are then used together to place the glyphs, because advances and
 * texture positions belong to that atlas.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Line {
    std::u32string chars;
    float width = 0;
};

// Sums the advances of the half-open range [from, to). Characters without a glyph count as zero,
// matching the placement loop, which skips them.
float measure(GlyphAtlas& atlas, const std::u32string& s, std::size_t from, std::size_t to) {
    float w = 0;
    for (std::size_t i = from; i < to; ++i)
        if (const Glyph* g = atlas.glyph(s[i])) w += g->advance;
    return w;
}

// Splits into lines (pixel widths), wrapping at `maxWidth` pixels when > 0.
std::vector<Line> breakLines(GlyphAtlas& atlas, const std::u32string& text, float maxWidth) {
    std::vector<Line> lines;
    std::size_t start = 0;
    // The comparison includes the end of the text, so a trailing newline yields a final empty
    // line: "a\n" gives two lines.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string para = text.substr(start, end - start);
        if (maxWidth <= 0 || measure(atlas, para, 0, para.size()) <= maxWidth) {
            lines.push_back({para, measure(atlas, para, 0, para.size())});
        } else {
            std::size_t ls = 0;  // start of the current line in para
            std::size_t lastBreak = std::u32string::npos;
            float w = 0;
            for (std::size_t i = 0; i < para.size(); ++i) {
                const Glyph* g = atlas.glyph(para[i]);
                float adv = g ? g->advance : 0;
                if (para[i] == U' ') lastBreak = i;
                // Requiring i > ls puts at least one character on each line, so a glyph wider than
                // the box cannot stall the wrapping.
                if (w + adv > maxWidth && i > ls) {
                    // Breaks at the last space, which is dropped, or before the current character
                    // when the line has none. With 10-pixel glyphs and a width of 40, "ab cd"
                    // overflows at "d": the cut falls on the space, "ab" is stored and the next
                    // line starts at "c".
                    std::size_t cut = (lastBreak != std::u32string::npos && lastBreak > ls) ? lastBreak : i;
                    std::u32string piece = para.substr(ls, cut - ls);
                    lines.push_back({piece, measure(atlas, piece, 0, piece.size())});
                    ls = (cut == lastBreak) ? cut + 1 : cut;
                    lastBreak = std::u32string::npos;
                    // Counts the characters already passed since the new line start, including the
                    // current one, so the continue must skip the normal addition. In the example
                    // above this is "cd", 20 pixels.
                    w = measure(atlas, para, ls, i + 1);
                    continue;
                }
                w += adv;
            }
            std::u32string rest = para.substr(ls);
            lines.push_back({rest, measure(atlas, rest, 0, rest.size())});
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace

TextLayout layoutText(Font& font, const std::string& text, const TextStyle& style, float xMin, float yMin,
                      float xMax, float yMax, float ppu) {
    TextLayout out;
    if (!font.isOpen() || text.empty() || ppu <= 0) return out;
    std::u32string chars = decodeUtf8(text);
    float size = style.fontSize;
    float boxW = (xMax - xMin) * ppu;
    float boxH = (yMax - yMin) * ppu;
    GlyphAtlas* atlas = nullptr;
    std::vector<Line> lines;
    float lineH = 0;
    // Each retry shrinks by a tenth and stops once the size is at or below half of what was asked.
    // Starting from 24, the seventh reduction gives about 11.5, so the result can end slightly
    // under half.
    for (int attempt = 0; attempt < 12; ++attempt) {
        int px = static_cast<int>(std::lround(size * ppu));
        atlas = &font.atlas(px, style.bold);
        lines = breakLines(*atlas, chars, style.wrap ? boxW : 0.0f);
        lineH = atlas->lineHeight() * style.lineSpacing;
        float widest = 0;
        for (auto& l : lines) widest = std::max(widest, l.width);
        // Half a pixel of slack keeps rounding differences from forcing another shrink.
        bool fits = lineH * static_cast<float>(lines.size()) <= boxH + 0.5f && widest <= boxW + 0.5f;
        if (!style.bestFit || fits || size <= style.fontSize * 0.5f) break;
        size *= 0.9f;
    }
    const float scale = 1.0f / ppu;  // pixels to local units
    const float texW = static_cast<float>(atlas->texture()->width);
    const float texH = static_cast<float>(atlas->texture()->height);
    float blockH = lineH * static_cast<float>(lines.size());
    float top;  // pixel offset of the first line's top from yMin, Y up
    // For a box 100 pixels high and a block of 40, the first line's top is at 100 for top, 40 for
    // bottom and 70 for middle alignment.
    if (style.vAlign == 0)
        top = boxH;
    else if (style.vAlign == 2)
        top = blockH;
    else
        top = (boxH + blockH) * 0.5f;
    out.atlas = atlas->texture();
    out.lines = static_cast<int>(lines.size());
    out.fontSize = size;
    // Centre the glyphs' ink in the line box: DejaVu's ascender leaves room for accents above.
    float baselineDrop = (lineH + atlas->ascender() - (atlas->lineHeight() - atlas->ascender())) * 0.5f;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        out.width = std::max(out.width, line.width * scale);
        float x;
        if (style.hAlign == 0)
            x = 0;
        else if (style.hAlign == 2)
            x = boxW - line.width;
        else
            x = (boxW - line.width) * 0.5f;
        // The line start and the baseline are rounded to whole pixels from the box's corner, so
        // glyph bitmaps are not shifted by fractions within the box.
        x = std::round(x);
        float baseline = std::round(top - lineH * static_cast<float>(li) - baselineDrop);
        for (char32_t c : line.chars) {
            const Glyph* g = atlas->glyph(c);
            if (!g) continue;
            // A glyph without ink, such as a space, adds no quad but still moves x by its advance.
            if (g->width > 0 && g->height > 0) {
                float gx0 = x + g->bearingX;
                float gy1 = baseline + g->bearingY;
                float gx1 = gx0 + static_cast<float>(g->width);
                float gy0 = gy1 - static_cast<float>(g->height);
                GlyphQuad q;
                q.x0 = xMin + gx0 * scale;
                q.x1 = xMin + gx1 * scale;
                q.y0 = yMin + gy0 * scale;
                q.y1 = yMin + gy1 * scale;
                q.u0 = static_cast<float>(g->atlasX) / texW;
                q.u1 = static_cast<float>(g->atlasX + g->width) / texW;
                q.v0 = static_cast<float>(g->atlasY) / texH;
                q.v1 = static_cast<float>(g->atlasY + g->height) / texH;
                out.quads.push_back(q);
            }
            x += g->advance;
        }
    }
    return out;
}

}  // namespace engine
