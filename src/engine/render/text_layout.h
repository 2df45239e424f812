// Text layout: turns a string into glyph quads inside a rectangle (local units, Y up), with line breaks
// at "\n", greedy word wrap at the rectangle's width, horizontal and vertical alignment, and an
// optional shrink-to-fit. Glyphs are rasterised at the on-screen pixel size, so text stays sharp at any
// canvas scale. Used by the GL renderer each frame; needs an open Font. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/font.h"

namespace engine {

struct TextStyle {
    float fontSize = 24;  // in local units
    bool bold = false;
    int hAlign = 1;  // 0 left, 1 centre, 2 right
    int vAlign = 1;  // 0 top, 1 middle, 2 bottom
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool bestFit = false;
};

struct GlyphQuad {
    float x0, y0, x1, y1;  // local units
    float u0, v0, u1, v1;  // atlas texture coordinates
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::shared_ptr<Texture> atlas;
    int lines = 0;
    float fontSize = 0;  // the size used (smaller than asked when best fit shrank it)
    float width = 0;     // widest line, local units
};

// Lays `text` out in the rectangle [xMin, xMax] x [yMin, yMax]; `pixelsPerUnit` is the screen's pixels
// per local unit. Returns no quads when the font is not open.
TextLayout layoutText(Font& font, const std::string& text, const TextStyle& style, float xMin, float yMin,
                      float xMax, float yMax, float pixelsPerUnit);

}  // namespace engine
