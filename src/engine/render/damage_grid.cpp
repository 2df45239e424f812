/*
 * Finds the changed parts of a frame by comparing one hash per tile with the frame before. A frame
 * runs begin(), then add() for each item, then finish(), which turns the differing tiles into
 * rectangles, merges them and keeps the hashes for the next comparison. finish() swaps the two
 * hash arrays, so begin() must reset the tiles before the next add().
 */
#include "engine/render/damage_grid.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Start value of each tile's hash. A tile that no item covers in either frame compares equal and
// is not drawn.
constexpr std::uint64_t kEmptyTile = 0x9e3779b97f4a7c15ull;

}  // namespace

bool PixelRect::intersects(const PixelRect& o) const {
    // The ends are exclusive, so rectangles that only share an edge, such as x 0 to 16 and 16 to
    // 32, do not intersect.
    return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1 && !empty() && !o.empty();
}

PixelRect PixelRect::intersection(const PixelRect& o) const {
    // Rectangles that do not meet give an inverted or zero-sized result, which empty() reports and
    // area() counts as 0.
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelRect PixelRect::united(const PixelRect& o) const {
    // An empty rectangle is left out, or its coordinates would stretch the result.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

std::uint64_t mixSignature(std::uint64_t h, std::uint64_t word) {
    // One round of a multiply-xorshift mix per word: cheap, and every bit of the word and of the order
    // reaches every bit of the result.
    h ^= word + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
    return h;
}

std::uint64_t mixSignatureBytes(std::uint64_t h, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = mixSignature(h, w);
    }
    if (i < bytes) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + i, bytes - i);
        // The last 1 to 7 bytes are padded with zeros, so their count is mixed in too: a tail of
        // one byte and the same byte followed by a zero give different words.
        h = mixSignature(h, w ^ (static_cast<std::uint64_t>(bytes - i) << 56));
    }
    return h;
}

void DamageGrid::begin(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // Rounds up so a partial tile at the edge is covered: a width of 100 gives 7 columns, the last
    // 4 pixels wide.
    cols_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<std::size_t>(cols_) * rows_, kEmptyTile);
}

void DamageGrid::add(const PixelRect& bounds, std::uint64_t signature) {
    PixelRect r = bounds.intersection({0, 0, width_, height_});
    if (r.empty()) return;
    // x1 is exclusive, so the last tile is that of pixel x1 - 1: x 10 to 32 covers tiles 0 and 1,
    // not 2.
    int c0 = r.x0 / kTile, c1 = (r.x1 - 1) / kTile;
    int r0 = r.y0 / kTile, r1 = (r.y1 - 1) / kTile;
    for (int row = r0; row <= r1; ++row) {
        std::uint64_t* t = &tiles_[static_cast<std::size_t>(row) * cols_];
        for (int c = c0; c <= c1; ++c) t[c] = mixSignature(t[c], signature);
    }
}

const std::vector<PixelRect>& DamageGrid::finish(bool everything) {
    regions_.clear();
    // Past this test both frames have the same size, so the same index means the same tile in both
    // arrays.
    bool whole = everything || !havePrevious_ || previousWidth_ != width_ || previousHeight_ != height_;
    if (whole) {
        regions_.push_back({0, 0, width_, height_});
    } else {
        // Runs of differing tiles along each row; a run that repeats exactly the run below it grows
        // that rectangle upwards.
        std::vector<std::size_t> open;  // rectangles that reached the previous row
        std::vector<std::size_t> next;
        for (int row = 0; row < rows_; ++row) {
            next.clear();
            const std::size_t base = static_cast<std::size_t>(row) * cols_;
            for (int c = 0; c < cols_;) {
                if (tiles_[base + c] == previous_[base + c]) {
                    ++c;
                    continue;
                }
                int start = c;
                while (c < cols_ && tiles_[base + c] != previous_[base + c]) ++c;
                PixelRect run{start * kTile, row * kTile, c * kTile, (row + 1) * kTile};
                // open holds indices, not pointers, because regions_ may reallocate as runs are
                // added.
                auto grown = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                    return regions_[i].x0 == run.x0 && regions_[i].x1 == run.x1;
                });
                if (grown != open.end()) {
                    regions_[*grown].y1 = run.y1;
                    next.push_back(*grown);
                } else {
                    next.push_back(regions_.size());
                    regions_.push_back(run);
                }
            }
            // A rectangle not grown in this row drops out here, so it cannot resume above a gap.
            open.swap(next);
        }
        mergeRegions();
        // Runs end on tile borders, which may lie beyond the frame's right and top edges.
        for (auto& r : regions_) r = r.intersection({0, 0, width_, height_});
    }
    previous_.swap(tiles_);
    previousWidth_ = width_;
    previousHeight_ = height_;
    havePrevious_ = true;
    return regions_;
}

void DamageGrid::mergeRegions() {
    // Joins pairs whose bounding rectangle adds little area (or that overlap), then, while there are
    // too many, the pair whose joining adds the least.
    auto extra = [](const PixelRect& a, const PixelRect& b) {
        // Pixels the joined rectangle would draw that neither part covers; never negative. Two
        // 16-pixel tiles in one row with a gap of 64 give 1536 - 256 - 256 = 1024, just within
        // kMergeSlack.
        return a.united(b).area() - a.area() - b.area() + a.intersection(b).area();
    };
    // A region that grew may now be close to one it was already compared with, so passes repeat
    // until one joins nothing. Each join removes a region, so this ends.
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i < regions_.size(); ++i) {
            for (std::size_t j = i + 1; j < regions_.size();) {
                if (extra(regions_[i], regions_[j]) <= kMergeSlack || regions_[i].intersects(regions_[j])) {
                    regions_[i] = regions_[i].united(regions_[j]);
                    regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(j));
                    changed = true;
                } else {
                    ++j;
                }
            }
        }
    }
    while (regions_.size() > kMaxRegions) {
        std::size_t bi = 0, bj = 1;
        // -1 means no pair measured yet. On a tie the first pair found stays.
        long long best = -1;
        for (std::size_t i = 0; i < regions_.size(); ++i)
            for (std::size_t j = i + 1; j < regions_.size(); ++j) {
                long long e = extra(regions_[i], regions_[j]);
                if (best < 0 || e < best) {
                    best = e;
                    bi = i;
                    bj = j;
                }
            }
        regions_[bi] = regions_[bi].united(regions_[bj]);
        // bi is less than bj, so this erase leaves bi pointing at the joined rectangle.
        regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(bj));
        // A joined rectangle may now overlap others: overlapping regions are joined too, so no pixel
        // is drawn twice.
        for (bool again = true; again;) {
            again = false;
            for (std::size_t j = 0; j < regions_.size(); ++j)
                if (j != bi && regions_[bi].intersects(regions_[j])) {
                    regions_[bi] = regions_[bi].united(regions_[j]);
                    regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(j));
                    // Erasing an earlier entry moves the joined rectangle down one place. The scan
                    // then restarts, since its larger bounds may reach regions already passed.
                    if (j < bi) --bi;
                    again = true;
                    break;
                }
        }
    }
}

double DamageGrid::drawnFraction() const {
    long long drawn = 0;
    // Regions do not overlap after finish(), so no pixel counts twice. The size comes from the
    // last begin(), so ask before the next frame starts.
    for (const auto& r : regions_) drawn += r.area();
    return static_cast<double>(drawn) / (static_cast<double>(width_) * height_);
}

}  // namespace engine
