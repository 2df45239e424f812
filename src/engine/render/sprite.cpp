/*
 * Creates textures and sprites and keeps the process-wide table of sprites by name. The registry
 * holds finished sprites in one map and makers in another; get turns a maker into a finished
 * sprite on the first request.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <atomic>

#include "engine/log/log.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};

// Adding 0.5 rounds to the nearest byte instead of truncating: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

// Sides are raised to at least 1, which getPixel's clamping relies on. The buffer is sized from
// the adjusted members, so width and height must stay declared before rgba.
Texture::Texture(int w, int h)
    : width(std::max(w, 1)),
      height(std::max(h, 1)),
      rgba(static_cast<std::size_t>(width) * height * 4, 0),
      id(nextTextureId++) {}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = pixel(x, y);
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

Color Texture::getPixel(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* p = pixel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Sprite::Sprite(std::string n, std::shared_ptr<Texture> tex, float ppu, Vec2 piv)
    : name(std::move(n)), texture(std::move(tex)), pivot(piv), pixelsPerUnit(ppu > 0 ? ppu : 100.0f) {
    if (texture) {
        rectW = static_cast<float>(texture->width);
        rectH = static_cast<float>(texture->height);
    }
}

SpriteRef makeSprite(std::string name, std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot) {
    return std::make_shared<const Sprite>(std::move(name), std::move(texture), pixelsPerUnit, pivot);
}

SpriteRegistry& SpriteRegistry::global() {
    static SpriteRegistry registry;
    return registry;
}

void SpriteRegistry::add(SpriteRef sprite) {
    if (!sprite) return;
    // Drops a pending maker for the same name; otherwise names() would list the name twice.
    lazy_.erase(sprite->name);
    sprites_[sprite->name] = std::move(sprite);
}

void SpriteRegistry::addLazy(const std::string& name, std::function<SpriteRef()> make) {
    sprites_.erase(name);
    lazy_[name] = std::move(make);
}

SpriteRef SpriteRegistry::get(const std::string& name) const {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    if (auto lz = lazy_.find(name); lz != lazy_.end()) {
        // The maker leaves the map before it runs, so it is called once, and a nested request for
        // the same name inside it cannot recurse. If it yields nothing, later requests report the
        // name as missing.
        auto make = std::move(lz->second);
        lazy_.erase(lz);
        SpriteRef made = make ? make() : nullptr;
        if (made) sprites_[name] = made;
        return made;
    }
    if (!reportedMissing_[name]) {
        reportedMissing_[name] = true;
        log().warn("sprite \"{}\" is not registered", name);
    }
    return nullptr;
}

std::vector<std::string> SpriteRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(sprites_.size());
    for (auto& [name, s] : sprites_) out.push_back(name);
    for (auto& [name, f] : lazy_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
