/*
 * Turns text into code points, and code points into glyph bitmaps packed in textures. Font::open()
 * finds the faces on disk and keeps them with the FreeType library; atlas() then makes one
 * GlyphAtlas per size and weight on demand, and glyph() rasterises a character when it is first
 * asked for. Atlases of different sizes borrow the same face, so the size is set in it again
 * before a glyph is loaded. open() has to succeed before atlas(), as a new atlas reads the face's
 * metrics at once.
 */
#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>

#include "engine/log/log.h"

namespace engine {

namespace {
constexpr int kAtlasSize = 1024;
const char* kRegular = "DejaVuSans.ttf";
const char* kBold = "DejaVuSans-Bold.ttf";
}  // namespace

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = c;
        if (c < 0x80) {
            extra = 0;
        } else if ((c >> 5) == 6) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c >> 4) == 14) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c >> 3) == 30) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra && ok; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is given up and the bytes after it are decoded afresh, so no
            // following character is swallowed: E2 82 41 gives U+FFFD, U+FFFD, 'A'.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

GlyphAtlas::GlyphAtlas(void* face, int pixelSize)
    : face_(face), pixelSize_(pixelSize), texture_(std::make_shared<Texture>(kAtlasSize, kAtlasSize)) {
    FT_Face f = static_cast<FT_Face>(face_);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
    // FreeType's metrics are in 1/64 pixel and belong to the size just set: 832 becomes 13 pixels.
    ascender_ = static_cast<float>(f->size->metrics.ascender) / 64.0f;
    lineHeight_ = static_cast<float>(f->size->metrics.height) / 64.0f;
    // Everything white; glyph coverage goes into alpha, so one tinting shader draws text and sprites.
    for (std::size_t i = 0; i < texture_->rgba.size(); i += 4) {
        texture_->rgba[i] = texture_->rgba[i + 1] = texture_->rgba[i + 2] = 255;
        texture_->rgba[i + 3] = 0;
    }
}

const Glyph* GlyphAtlas::glyph(char32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    // A code point that failed once stays failed in this atlas, without another rasterisation or
    // warning.
    if (missing_.count(cp)) return nullptr;
    FT_Face f = static_cast<FT_Face>(face_);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize_));
    if (FT_Load_Char(f, cp, FT_LOAD_RENDER) != 0) {
        missing_[cp] = true;
        return nullptr;
    }
    FT_GlyphSlot g = f->glyph;
    Glyph out;
    out.advance = static_cast<float>(g->advance.x) / 64.0f;
    out.bearingX = static_cast<float>(g->bitmap_left);
    out.bearingY = static_cast<float>(g->bitmap_top);
    out.width = static_cast<int>(g->bitmap.width);
    out.height = static_cast<int>(g->bitmap.rows);
    // Glyphs fill rows from left to right with a pixel between them: at penX_ 1000 a width of 30
    // needs 1031, more than 1024, so a new row starts above the tallest glyph of this one.
    if (penX_ + out.width + 1 > kAtlasSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    // Full means full for this height: the pen is not moved past the glyph, so a lower one may
    // still fit later.
    if (penY_ + out.height + 1 > kAtlasSize) {
        missing_[cp] = true;
        log().warn("glyph atlas of size {} is full", pixelSize_);
        return nullptr;
    }
    out.atlasX = penX_;
    out.atlasY = penY_;
    for (int row = 0; row < out.height; ++row) {
        // FreeType rows run top to bottom; the atlas stores bottom to top.
        const unsigned char* src = g->bitmap.buffer + row * g->bitmap.pitch;
        // With penY_ 1 and height 10, row 0 lands at y 10 and row 9 at y 1.
        int y = penY_ + (out.height - 1 - row);
        for (int x = 0; x < out.width; ++x) texture_->pixel(penX_ + x, y)[3] = src[x];
    }
    penX_ += out.width + 1;
    rowHeight_ = std::max(rowHeight_, out.height);
    ++texture_->version;
    // Map nodes stay in place as others are added, so the pointer handed out holds as long as the
    // atlas.
    return &(glyphs_[cp] = out);
}

Font& Font::ui() {
    static Font font;
    return font;
}

std::vector<std::filesystem::path> Font::searchPaths() {
    std::vector<std::filesystem::path> out;
    // A folder given by the setting is the only place looked at, so a deployment gets the font it names.
    if (const char* dir = std::getenv("BRIMVALE_FONT_DIR"); dir && *dir) {
        out.emplace_back(dir);
        return out;
    }
    out.emplace_back("/usr/share/fonts/truetype/dejavu");
    out.emplace_back("/usr/local/share/fonts/truetype/dejavu");
    out.emplace_back("/usr/share/fonts/TTF");
    out.emplace_back("/usr/share/fonts/dejavu");
    return out;
}

bool Font::open(std::string& error) {
    if (isOpen()) return true;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        error = "FreeType could not start";
        return false;
    }
    library_ = lib;
    std::string tried;
    for (auto& dir : searchPaths()) {
        FT_Face regular = nullptr;
        auto path = dir / kRegular;
        tried += (tried.empty() ? "" : ", ") + path.string();
        if (FT_New_Face(lib, path.c_str(), 0, &regular) != 0) continue;
        regular_ = regular;
        FT_Face bold = nullptr;
        // Bold is optional and looked for only beside the regular face; without it atlas() falls
        // back to regular.
        if (FT_New_Face(lib, (dir / kBold).c_str(), 0, &bold) == 0) bold_ = bold;
        log().info("UI font: {}", path.string());
        return true;
    }
    error = "the UI font DejaVu Sans was not found (looked for " + tried +
            "); install Debian's fonts-dejavu-core or set BRIMVALE_FONT_DIR to a folder holding " + kRegular;
    return false;
}

GlyphAtlas& Font::atlas(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 6, 256);
    // Without a bold face both weights share one key, hence one atlas and one texture.
    bool useBold = bold && bold_;
    auto key = std::make_pair(pixelSize, useBold);
    auto& slot = atlases_[key];
    if (!slot) slot = std::make_unique<GlyphAtlas>(useBold ? bold_ : regular_, pixelSize);
    return *slot;
}

Font::~Font() {
    // Atlases hold pointers to the faces, so they go first; the faces go before the library, since
    // FT_Done_FreeType also frees faces still open.
    atlases_.clear();
    if (bold_) FT_Done_Face(static_cast<FT_Face>(bold_));
    if (regular_) FT_Done_Face(static_cast<FT_Face>(regular_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

}  // namespace engine
