// The backdrop half of GlRenderer: the frame's background and the leading world sprites that stand
// still (the table under the balls) drawn once into a texture of the frame's size, then copied under
// the rest of each frame. A software rasteriser pays per pixel: the copy costs about what the clear
// did, where drawing the table's large picture with filtering and blending cost several times that.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/log/log.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine {

using namespace glapi;

namespace {

const char* kCopyVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
uniform mat4 uProj;
out vec2 vUV;
void main() {
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
    vUV = aUV;
}
)";

const char* kCopyFs = R"(
precision mediump float;
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV); }
)";

// A sprite joins the backdrop when it covers this part of the frame, and the backdrop is used
// when its sprites together cover this part.
constexpr float kLargeSprite = 1.0f / 64;
constexpr float kWorthwhile = 0.25f;

bool sameColor(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool sameVec(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}

// Twice the signed area of the quad, in world units.
float quadArea(const Vec2 p[4]) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % 4];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

}  // namespace

bool GlRenderer::SpriteQuad::operator==(const SpriteQuad& o) const {
    if (owner != o.owner || texture != o.texture || textureVersion != o.textureVersion ||
        !sameColor(color, o.color))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!sameVec(p[i], o.p[i]) || !sameVec(uv[i], o.uv[i])) return false;
    return true;
}

bool GlRenderer::BackdropKey::operator==(const BackdropKey& o) const {
    return width == o.width && height == o.height && sameColor(background, o.background) &&
           std::memcmp(projection, o.projection, sizeof projection) == 0;
}

void GlRenderer::setBackdropEnabled(bool on) {
    // What the backdrop holds is checked against each frame's sprites, so it may stay while off.
    backdropOn_ = on;
}

void GlRenderer::dropBackdrop() {
    backdropValid_ = false;
    backdropQuads_.clear();
}

std::size_t GlRenderer::beginWorld(const std::vector<SpriteQuad>& lead, Color background) {
    BackdropKey key;
    key.width = width_;
    key.height = height_;
    std::copy(projection_, projection_ + 16, key.projection);
    key.background = background;

    std::size_t held = 0;
    if (backdropOn_ && !backdropBroken_) {
        bool holds = backdropValid_ && key == backdropKey_ && lead.size() >= backdropQuads_.size() &&
                     std::equal(backdropQuads_.begin(), backdropQuads_.end(), lead.begin());
        if (holds) {
            held = backdropQuads_.size();
        } else {
            dropBackdrop();
            // Only large sprites that stood still since the previous frame go in: a sprite that
            // moves would make the backdrop be drawn anew each time, and a small one saves little.
            float visible = (2.0f / std::fabs(projection_[0])) * (2.0f / std::fabs(projection_[5]));
            std::size_t still = 0;
            float area = 0;
            if (key == previousKey_)
                while (still < lead.size() && still < previousLead_.size() &&
                       lead[still] == previousLead_[still]) {
                    float a = quadArea(lead[still].p);
                    if (a < kLargeSprite * visible) break;
                    area += a;
                    ++still;
                }
            // Worth it only when they cover a good part of the frame: their pixels are copied.
            if (still > 0 && area >= kWorthwhile * visible && buildBackdrop(lead, still, key)) held = still;
        }
        previousKey_ = key;
        previousLead_ = lead;
    }
    if (held > 0)
        copyBackdrop();
    else
        recordClear(background);
    stats_.backdropSprites = static_cast<int>(held);
    return held;
}

bool GlRenderer::backdropTarget() {
    if (backdropFramebuffer_ && backdropWidth_ == width_ && backdropHeight_ == height_) return true;
    if (!copyProgram_) {
        std::string error;
        copyProgram_ = compile(kCopyVs, kCopyFs, error);
        if (!copyProgram_) {
            log().warn("no backdrop: {}", error);
            backdropBroken_ = true;
            return false;
        }
        copyProj_ = GetUniformLocation(copyProgram_, "uProj");
        copyTex_ = GetUniformLocation(copyProgram_, "uTex");
    }
    if (!backdropTexture_) GenTextures(1, &backdropTexture_);
    if (!backdropFramebuffer_) GenFramebuffers(1, &backdropFramebuffer_);
    BindTexture(GL_TEXTURE_2D, backdropTexture_);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    batchTexture_ = 0;
    BindFramebuffer(GL_FRAMEBUFFER, backdropFramebuffer_);
    FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backdropTexture_, 0);
    GLenum status = CheckFramebufferStatus(GL_FRAMEBUFFER);
    BindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log().warn("no backdrop: its frame buffer is incomplete (0x{:x})", static_cast<unsigned>(status));
        backdropBroken_ = true;
        return false;
    }
    backdropWidth_ = width_;
    backdropHeight_ = height_;
    return true;
}

bool GlRenderer::buildBackdrop(const std::vector<SpriteQuad>& lead, std::size_t count,
                               const BackdropKey& key) {
    flush();
    if (!backdropTarget()) return false;
    // The sprites are recorded as any others, then drawn at once into the backdrop and dropped from
    // the frame; they are no part of the window's damage.
    const std::size_t mark = commands_.size(), vertexMark = vertices_.size();
    recordDamage_ = false;
    recordClear(key.background);
    // The pixels the sprites may touch: only those are copied each frame, the rest is cleared.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (std::size_t i = 0; i < count; ++i) {
        drawSpriteQuad(lead[i]);
        for (const Vec2& w : lead[i].p) {
            float nx = projection_[0] * w.x + projection_[4] * w.y + projection_[12];
            float ny = projection_[1] * w.x + projection_[5] * w.y + projection_[13];
            float px = (nx * 0.5f + 0.5f) * static_cast<float>(width_);
            float py = (ny * 0.5f + 0.5f) * static_cast<float>(height_);
            x0 = std::min(x0, px);
            y0 = std::min(y0, py);
            x1 = std::max(x1, px);
            y1 = std::max(y1, py);
        }
    }
    flush();
    recordDamage_ = true;
    BindFramebuffer(GL_FRAMEBUFFER, backdropFramebuffer_);
    Viewport(0, 0, width_, height_);
    Disable(GL_SCISSOR_TEST);
    scissorOn_ = false;
    BindVertexArray(vao_);
    BindBuffer(GL_ARRAY_BUFFER, vbo_);
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
    for (std::size_t i = mark; i < commands_.size(); ++i) execute(commands_[i], false);
    commands_.resize(mark);
    vertices_.resize(vertexMark);
    batchStart_ = vertices_.size();
    backdropRect_[0] = std::clamp(static_cast<int>(std::floor(x0)) - 1, 0, width_);
    backdropRect_[1] = std::clamp(static_cast<int>(std::floor(y0)) - 1, 0, height_);
    backdropRect_[2] = std::clamp(static_cast<int>(std::ceil(x1)) + 1, 0, width_);
    backdropRect_[3] = std::clamp(static_cast<int>(std::ceil(y1)) + 1, 0, height_);
    BindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    backdropKey_ = key;
    backdropQuads_.assign(lead.begin(), lead.begin() + static_cast<std::ptrdiff_t>(count));
    backdropValid_ = true;
    ++backdropGeneration_;
    ++stats_.backdropBuilds;
    return true;
}

void GlRenderer::copyBackdrop() {
    flush();
    // The background where no backdrop sprite reaches, then a quad over the sprites' pixels, one
    // texel per pixel, written without blending.
    const int* r = backdropRect_;
    if (r[0] > 0 || r[1] > 0 || r[2] < width_ || r[3] < height_) recordClear(backdropKey_.background);
    if (r[2] <= r[0] || r[3] <= r[1]) return;
    recordCopy({r[0], r[1], r[2], r[3]}, backdropTexture_, backdropGeneration_);
}

}  // namespace engine
