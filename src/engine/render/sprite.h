// Sprites: CPU-side RGBA pictures with a name, made in code (engine/assets) or from downloaded images.
// Game code and headless runs use them without a GPU; the GL renderer uploads a texture the first time
// it draws one and again when its version changes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

// An RGBA8 picture, rows bottom to top (row 0 is the bottom of the picture).
struct Texture {
    Texture(int w, int h);
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, straight (not premultiplied) alpha
    std::uint64_t id;                // unique per texture for the lifetime of the process
    std::uint32_t version = 0;       // bump after changing pixels so the GPU copy is refreshed
    // Sampling of procedurally drawn pictures: false keeps hard pixel edges.
    bool smooth = true;
    // Repeat the picture beyond its edges (ball pictures wrap around the sphere); else clamp.
    bool repeat = false;
    // Keep smaller copies for drawing far below the picture's size (balls, the table).
    bool mipmaps = false;

    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    void setPixel(int x, int y, Color c);
    Color getPixel(int x, int y) const;
};

// Edge widths in pixels that a sliced image keeps unscaled.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

class Sprite {
public:
    // A sprite over the whole texture.
    Sprite(std::string name, std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f,
           Vec2 pivot = {0.5f, 0.5f});

    std::string name;
    std::shared_ptr<Texture> texture;
    // Part of the texture this sprite shows, in pixels.
    float rectX = 0, rectY = 0, rectW = 0, rectH = 0;
    Vec2 pivot{0.5f, 0.5f};  // 0..1 within the rect
    float pixelsPerUnit = 100.0f;
    SpriteBorder border;

    // Size in world units when drawn by a SpriteRenderer at scale 1.
    Vec2 worldSize() const { return {rectW / pixelsPerUnit, rectH / pixelsPerUnit}; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

// Sprites by name. One process-wide registry: the assets register at start-up, scenes look them up.
class SpriteRegistry {
public:
    static SpriteRegistry& global();

    // Adds or replaces the sprite under its name.
    void add(SpriteRef sprite);
    // Registers a sprite drawn on first use (large pictures only some scenes need).
    void addLazy(const std::string& name, std::function<SpriteRef()> make);
    // The sprite, or nullptr (logged once per missing name).
    SpriteRef get(const std::string& name) const;
    bool has(const std::string& name) const { return sprites_.count(name) > 0 || lazy_.count(name) > 0; }
    std::vector<std::string> names() const;
    void clear() {
        sprites_.clear();
        lazy_.clear();
    }

private:
    mutable std::map<std::string, SpriteRef> sprites_;
    mutable std::map<std::string, std::function<SpriteRef()>> lazy_;
    mutable std::map<std::string, bool> reportedMissing_;
};

// A sprite from an RGBA buffer (rows bottom to top), registered nowhere.
SpriteRef makeSprite(std::string name, std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f,
                     Vec2 pivot = {0.5f, 0.5f});

}  // namespace engine
