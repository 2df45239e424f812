// DamageGrid: which parts of a frame must be drawn again when the previous frame is still in the window.
// The renderer tells it every item of the frame in draw order, each with the pixels it may touch and a
// signature of everything that decides those pixels; each tile of the frame keeps a hash of the items
// over it in order, so a tile differs from the previous frame's exactly when an item over it was added,
// removed, moved, changed or reordered. The differing tiles come back merged into a few rectangles.
// Used by GlRenderer on the main thread; no GL here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Pixels [x0, x1) x [y0, y1), counted from the bottom-left of the frame.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelRect& o) const;
    PixelRect intersection(const PixelRect& o) const;
    PixelRect united(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// Mixes one 64-bit word into a running signature (order matters).
std::uint64_t mixSignature(std::uint64_t signature, std::uint64_t word);
// Mixes `bytes` bytes (a vertex array, a matrix) into a running signature.
std::uint64_t mixSignatureBytes(std::uint64_t signature, const void* data, std::size_t bytes);

class DamageGrid {
public:
    static constexpr int kTile = 16;  // tile side in pixels
    // Two regions closer than this many pixels of extra area are drawn as one: each region costs
    // a draw call per item over it, which a software rasteriser pays about as much as this many pixels.
    static constexpr long long kMergeSlack = 1024;
    static constexpr std::size_t kMaxRegions = 24;

    // Starts the items of a frame of this size.
    void begin(int width, int height);
    // One item, in draw order: its pixels lie inside `bounds` (clipped to the frame here); `signature`
    // must differ whenever its pixels may, its place included.
    void add(const PixelRect& bounds, std::uint64_t signature);
    // Ends the frame. The regions to draw: those that may differ from the previous frame, or the whole
    // frame when `everything` is set, no previous frame was seen or its size differed.
    const std::vector<PixelRect>& finish(bool everything);
    // The frame in the window can no longer be trusted: the next frame is drawn whole.
    void forget() { havePrevious_ = false; }

    const std::vector<PixelRect>& regions() const { return regions_; }
    // Part of the frame the last finish() asked to draw, 0 to 1.
    double drawnFraction() const;

private:
    void mergeRegions();

    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    std::vector<std::uint64_t> tiles_;
    std::vector<std::uint64_t> previous_;
    int previousWidth_ = 0, previousHeight_ = 0;
    bool havePrevious_ = false;
    std::vector<PixelRect> regions_;
};

}  // namespace engine
