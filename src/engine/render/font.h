// Font: the UI's typeface (DejaVu Sans, and its bold face) rasterised with FreeType into glyph atlases,
// one per pixel size, kept as CPU textures that the GL renderer uploads like any sprite. The font file
// is found at run time (only in $BRIMVALE_FONT_DIR when that is set, else in the usual system font
// folders); without it text cannot be drawn and open() says which files it looked for. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"

namespace engine {

struct Glyph {
    float advance = 0;           // pen movement in pixels
    float bearingX = 0;          // left edge of the bitmap from the pen
    float bearingY = 0;          // top edge of the bitmap above the baseline
    int width = 0, height = 0;   // bitmap size in pixels
    int atlasX = 0, atlasY = 0;  // bottom-left of the bitmap in the atlas (rows bottom to top)
};

// Glyphs of one face at one pixel size, packed into one texture (white, coverage in alpha).
class GlyphAtlas {
public:
    GlyphAtlas(void* face, int pixelSize);
    // The glyph, rasterised on first use; nullptr when the atlas is full or the face lacks it.
    const Glyph* glyph(char32_t codepoint);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    int pixelSize() const { return pixelSize_; }
    float ascender() const { return ascender_; }
    float lineHeight() const { return lineHeight_; }

private:
    void* face_;  // FT_Face, owned by Font
    int pixelSize_;
    float ascender_ = 0, lineHeight_ = 0;
    std::shared_ptr<Texture> texture_;
    std::map<char32_t, Glyph> glyphs_;
    std::map<char32_t, bool> missing_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
};

class Font {
public:
    // The process's UI font; open() must have succeeded for text to draw.
    static Font& ui();

    // Loads the regular and bold faces. Returns false with `error` naming the paths searched.
    bool open(std::string& error);
    bool isOpen() const { return regular_ != nullptr; }
    // The atlas for a face at a size (sizes are rounded to whole pixels, at least 6).
    GlyphAtlas& atlas(int pixelSize, bool bold);
    // Folders searched, in order: $BRIMVALE_FONT_DIR alone when set, else the system's DejaVu folders.
    static std::vector<std::filesystem::path> searchPaths();
    ~Font();

private:
    Font() = default;
    void* library_ = nullptr;
    void* regular_ = nullptr;
    void* bold_ = nullptr;
    std::map<std::pair<int, bool>, std::unique_ptr<GlyphAtlas>> atlases_;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& s);

}  // namespace engine
