// The frame half of GlRenderer: every draw of a frame is recorded as a command with the pixels it may
// touch, the frame's items go to the damage grid in draw order, and at the end of the frame the
// commands are drawn, each clipped to the regions that differ from the previous frame (or once over
// the whole frame when the window's pixels cannot be trusted). A software rasteriser pays for every
// pixel it writes, so a frame where only the balls moved costs only the balls' surroundings.
#include <algorithm>
#include <cmath>

#include "engine/render/gl/gl_renderer.h"

namespace engine {

using namespace glapi;

namespace {

PixelRect scissorRect(int x, int y, int w, int h) {
    return {x, y, x + w, y + h};
}

}  // namespace

void GlRenderer::setBackBufferKept(bool kept) {
    backBufferKept_ = kept;
    redrawAll_ = true;
}

std::uint64_t GlRenderer::contentKey(GLuint texture) const {
    auto it = contentKeys_.find(texture);
    return it != contentKeys_.end() ? it->second : mixSignature(0x7e47u, texture);
}

PixelRect GlRenderer::pixelBounds(const float m[16], GLint first, GLint count, const ScissorRect& sc) const {
    const PixelRect frame{0, 0, width_, height_};
    if (count <= 0) return {};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (GLint i = first; i < first + count; ++i) {
        const Vertex& v = vertices_[static_cast<std::size_t>(i)];
        float nx = m[0] * v.x + m[4] * v.y + m[12];
        float ny = m[1] * v.x + m[5] * v.y + m[13];
        float px = (nx * 0.5f + 0.5f) * static_cast<float>(width_);
        float py = (ny * 0.5f + 0.5f) * static_cast<float>(height_);
        // A point we cannot place could be anywhere.
        if (!std::isfinite(px) || !std::isfinite(py)) return frame;
        if (i == first) {
            x0 = x1 = px;
            y0 = y1 = py;
        } else {
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
        }
    }
    // The rasteriser writes pixels whose centres lie inside; one pixel more each side is room enough
    // for any rounding.
    constexpr float kFar = 1e6f;
    PixelRect r{static_cast<int>(std::floor(std::clamp(x0, -kFar, kFar))) - 1,
                static_cast<int>(std::floor(std::clamp(y0, -kFar, kFar))) - 1,
                static_cast<int>(std::ceil(std::clamp(x1, -kFar, kFar))) + 1,
                static_cast<int>(std::ceil(std::clamp(y1, -kFar, kFar))) + 1};
    r = r.intersection(frame);
    if (sc.on) r = r.intersection(scissorRect(sc.x, sc.y, sc.w, sc.h));
    return r.empty() ? PixelRect{} : r;
}

std::uint64_t GlRenderer::stateSignature(const Command& c) const {
    std::uint64_t h = mixSignature(0, static_cast<std::uint64_t>(c.kind));
    if (c.kind == Command::Kind::Clear) return mixSignatureBytes(h, &c.color, sizeof c.color);
    h = mixSignature(h, contentKey(c.texture));
    const ScissorRect& sc = c.scissor;
    h = mixSignature(h, sc.on ? 1 : 0);
    if (sc.on) {
        const int box[4] = {sc.x, sc.y, sc.w, sc.h};
        h = mixSignatureBytes(h, box, sizeof box);
    }
    h = mixSignatureBytes(h, c.projection, sizeof c.projection);
    if (c.kind == Command::Kind::Ball) {
        h = mixSignatureBytes(h, c.rotation, sizeof c.rotation);
        h = mixSignatureBytes(h, &c.color, sizeof c.color);
        h = mixSignature(h, c.useTexture ? 1 : 0);
    }
    return h;
}

void GlRenderer::addDamageItems(const Command& c) {
    if (!recordDamage_) return;
    const std::uint64_t state = stateSignature(c);
    if (c.kind == Command::Kind::Clear) {
        damage_.add(c.bounds, state);
        return;
    }
    // One item per quad (six vertices), so a batch spread over the frame damages only where its
    // changed quads are.
    for (GLint g = c.first; g < c.first + c.count; g += 6) {
        GLint n = std::min<GLint>(6, c.first + c.count - g);
        damage_.add(pixelBounds(c.projection, g, n, c.scissor),
                    mixSignatureBytes(state, &vertices_[static_cast<std::size_t>(g)],
                                      static_cast<std::size_t>(n) * sizeof(Vertex)));
    }
}

void GlRenderer::recordClear(Color color) {
    flush();
    Command c;
    c.kind = Command::Kind::Clear;
    c.color = color;
    c.bounds = {0, 0, width_, height_};
    addDamageItems(c);
    // A clear limited by the scissor rounds the colour otherwise than a clear of the whole frame on
    // some rasterisers; a part of a frame is filled with a flat quad of the colour's bytes instead,
    // which is what the whole-frame clear writes.
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const Vec2 p[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    const Vec2 uv[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    quad(p, uv, {color.r, color.g, color.b, 1});
    c.texture = whiteTexture_;
    c.first = static_cast<GLint>(batchStart_);
    c.count = static_cast<GLint>(vertices_.size() - batchStart_);
    batchStart_ = vertices_.size();
    ortho(c.projection, 0, w, 0, h);
    commands_.push_back(c);
}

void GlRenderer::recordCopy(const PixelRect& rect, GLuint texture, std::uint64_t key) {
    flush();
    contentKeys_[texture] = mixSignature(0xb4cdu, key);
    const float u0 = static_cast<float>(rect.x0) / static_cast<float>(width_),
                v0 = static_cast<float>(rect.y0) / static_cast<float>(height_),
                u1 = static_cast<float>(rect.x1) / static_cast<float>(width_),
                v1 = static_cast<float>(rect.y1) / static_cast<float>(height_);
    const Vec2 p[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    quad(p, p, {1, 1, 1, 1});
    Command c;
    c.kind = Command::Kind::Copy;
    c.texture = texture;
    c.first = static_cast<GLint>(batchStart_);
    c.count = static_cast<GLint>(vertices_.size() - batchStart_);
    // Unit square to the whole frame: one texel per pixel.
    std::fill(c.projection, c.projection + 16, 0.0f);
    c.projection[0] = 2.0f;
    c.projection[5] = 2.0f;
    c.projection[10] = -1.0f;
    c.projection[12] = -1.0f;
    c.projection[13] = -1.0f;
    c.projection[15] = 1.0f;
    c.bounds = rect.intersection({0, 0, width_, height_});
    batchStart_ = vertices_.size();
    addDamageItems(c);
    commands_.push_back(c);
}

void GlRenderer::recordBall(GLuint texture, bool useTexture, const float rotation[9], Color color) {
    Command c;
    c.kind = Command::Kind::Ball;
    c.texture = texture;
    c.useTexture = useTexture;
    std::copy(rotation, rotation + 9, c.rotation);
    c.color = color;
    recordBatch(c);
}

void GlRenderer::recordBatch(Command& c) {
    c.first = static_cast<GLint>(batchStart_);
    c.count = static_cast<GLint>(vertices_.size() - batchStart_);
    std::copy(projection_, projection_ + 16, c.projection);
    c.bounds = pixelBounds(c.projection, c.first, c.count, c.scissor);
    batchStart_ = vertices_.size();
    addDamageItems(c);
    commands_.push_back(c);
}

void GlRenderer::setScissor(bool on, const PixelRect& r) {
    if (!on) {
        if (scissorOn_) Disable(GL_SCISSOR_TEST);
        scissorOn_ = false;
        return;
    }
    if (!scissorOn_) Enable(GL_SCISSOR_TEST);
    scissorOn_ = true;
    if (!(r == scissor_)) Scissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    scissor_ = r;
}

void GlRenderer::execute(const Command& c, bool part) {
    ++stats_.drawCalls;
    if (c.kind == Command::Kind::Clear && !part) {
        ClearColor(c.color.r, c.color.g, c.color.b, 1);
        Clear(GL_COLOR_BUFFER_BIT);
        return;
    }
    stats_.vertices += c.count;
    ActiveTexture(GL_TEXTURE0);
    if (c.kind == Command::Kind::Ball) {
        UseProgram(ballProgram_);
        UniformMatrix4fv(ballProj_, 1, GL_FALSE, c.projection);
        UniformMatrix3fv(ballRot_, 1, GL_FALSE, c.rotation);
        Uniform4f(ballColor_, c.color.r, c.color.g, c.color.b, c.color.a);
        Uniform1i(ballUseTex_, c.useTexture ? 1 : 0);
        BindTexture(GL_TEXTURE_2D, c.texture);
        Uniform1i(ballTex_, 0);
        DrawArrays(GL_TRIANGLES, c.first, c.count);
        return;
    }
    const bool copy = c.kind == Command::Kind::Copy, opaque = copy || c.kind == Command::Kind::Clear;
    UseProgram(copy ? copyProgram_ : spriteProgram_);
    UniformMatrix4fv(copy ? copyProj_ : spriteProj_, 1, GL_FALSE, c.projection);
    BindTexture(GL_TEXTURE_2D, c.texture);
    Uniform1i(copy ? copyTex_ : spriteTex_, 0);
    if (opaque) Disable(GL_BLEND);
    DrawArrays(GL_TRIANGLES, c.first, c.count);
    if (opaque) Enable(GL_BLEND);
}

void GlRenderer::drawFrame() {
    const bool whole = !damageOn_ || !backBufferKept_ || redrawAll_;
    redrawAll_ = false;
    const std::vector<PixelRect>& regions = damage_.finish(whole);
    const PixelRect frame{0, 0, width_, height_};
    stats_.commands = static_cast<int>(commands_.size());
    stats_.regions = static_cast<int>(regions.size());
    stats_.drawnFraction = damage_.drawnFraction();
    stats_.wholeFrame = regions.size() == 1 && regions[0] == frame;
    if (regions.empty()) return;
    BindVertexArray(vao_);
    BindBuffer(GL_ARRAY_BUFFER, vbo_);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
    Disable(GL_SCISSOR_TEST);
    scissorOn_ = false;
    scissor_ = {-1, -1, -1, -1};
    if (stats_.wholeFrame) {
        for (const Command& c : commands_) {
            if (c.bounds.empty()) continue;
            const ScissorRect& sc = c.scissor;
            setScissor(sc.on, scissorRect(sc.x, sc.y, sc.w, sc.h));
            execute(c, false);
        }
        return;
    }
    // Region by region: each region starts with the clear or the backdrop's copy that covers all of
    // it, then every draw over it in order, so its pixels come out as in a frame drawn whole.
    for (const PixelRect& region : regions) {
        for (std::size_t i = 0; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            if (!c.bounds.intersects(region)) continue;
            PixelRect clip = region;
            const ScissorRect& sc = c.scissor;
            if (sc.on) clip = clip.intersection(scissorRect(sc.x, sc.y, sc.w, sc.h));
            if (clip.empty()) continue;
            // The backdrop's copy writes every pixel of its rectangle without blending: a clear
            // just before it matters only outside it.
            if (c.kind == Command::Kind::Clear && i + 1 < commands_.size() &&
                commands_[i + 1].kind == Command::Kind::Copy &&
                commands_[i + 1].bounds.intersection(clip) == clip)
                continue;
            setScissor(true, clip);
            execute(c, true);
        }
    }
}

}  // namespace engine
