/*
 * Turns a scene into a recorded list of draw commands over one shared vertex array, then has the
 * list drawn at the end of the frame. After init has loaded GL and built the programs, each render
 * resets the frame's state and runs the world pass, then the UI pass, then drawFrame. Drawing code
 * picks a texture and clip with bindBatch and pushes vertices; flush closes the open run into a
 * command. Texture, clip and projection are shared state that a command takes on when it is
 * recorded, so they must not change while vertices are still pending. GL calls here need the
 * context current.
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/render/ball_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

using namespace glapi;

namespace {

// Vertex colours arrive with straight alpha and are premultiplied here, to match the premultiplied
// textures and the blend function set in render. A colour of (1, 0.5, 0, 0.5) leaves as (0.5,
// 0.25, 0, 0.5). The source has no version line because compile puts one in front.
const char* kSpriteVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
    vUV = aUV;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
}
)";

// Texel and vertex colour are both premultiplied, so their plain product is premultiplied too.
// With the white texture bound the result is just the vertex colour.
const char* kSpriteFs = R"(
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

// The ball: a quad whose local coordinates run -1..1 over the sphere's outline. Each pixel finds the
// sphere's normal, turns it into the ball's own frame and looks its picture up by longitude and
// latitude, then lights it from the upper left with a highlight.
const char* kBallVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
uniform mat4 uProj;
out vec2 vLocal;
void main() {
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
    vLocal = aLocal;
}
)";

// The fwidth term fades the outline over about one pixel, and pulling points back to 0.999 keeps
// the square root real in that fringe. Longitude jumps from 1 to 0 at the back of the picture, so
// the derivatives are wrapped into half a turn: a step of 0.98 becomes -0.02. Without that,
// textureGrad would pick a tiny mip level there and show a seam. The output is premultiplied by
// the edge alpha.
const char* kBallFs = R"(
precision highp float;
in vec2 vLocal;
uniform sampler2D uTex;
uniform mat3 uRot;
uniform vec4 uColor;
uniform int uUseTex;
out vec4 fragColor;
const float PI = 3.14159265;
void main() {
    float r = length(vLocal);
    float alpha = clamp((1.0 - r) / max(fwidth(r), 1e-4) + 0.5, 0.0, 1.0);
    if (alpha <= 0.0) discard;
    vec2 l = r > 0.999 ? vLocal * (0.999 / r) : vLocal;
    vec3 n = vec3(l.x, l.y, -sqrt(max(0.0, 1.0 - dot(l, l))));
    vec3 t = uRot * n;
    vec2 uv = vec2(atan(t.z, t.x) / (2.0 * PI) + 0.5, asin(clamp(t.y, -1.0, 1.0)) / PI + 0.5);
    vec2 dx = dFdx(uv);
    vec2 dy = dFdy(uv);
    dx.x -= floor(dx.x + 0.5);
    dy.x -= floor(dy.x + 0.5);
    vec4 albedo = uUseTex == 1 ? textureGrad(uTex, uv, dx, dy) : vec4(1.0);
    albedo *= uColor;
    vec3 L = normalize(vec3(-0.45, 0.55, -0.70));
    float diff = max(dot(n, L), 0.0);
    vec3 H = normalize(L + vec3(0.0, 0.0, -1.0));
    float specular = pow(max(dot(n, H), 0.0), 80.0);
    float rim = 1.0 - 0.25 * pow(r, 6.0);
    vec3 c = albedo.rgb * (0.36 + 0.74 * diff) * rim + vec3(0.6 * specular);
    fragColor = vec4(c * alpha, alpha);
}
)";

// Clamps first, so overbright or negative channels saturate instead of wrapping, then rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Color lerpColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// The translation sits in elements 12 and 13 because the matrix is column-major. For l = 0 and r =
// 200 the scale is 0.01 and the offset -1, so x = 0 lands on -1 and x = 200 on 1. The caller must
// keep l != r and b != t, since both differences are divisors.
void GlRenderer::ortho(float* m, float l, float r, float b, float t) {
    std::fill(m, m + 16, 0.0f);
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = -1.0f;
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[15] = 1.0f;
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // The GL entry points are loaded at run time. If this one is absent, init stopped before
    // creating any GL object, so nothing needs deleting.
    if (!DeleteTextures) return;
    // The white texture also lives in this map, which is why whiteTexture_ gets no delete of its
    // own.
    for (auto& [id, t] : textures_) DeleteTextures(1, &t.id);
    if (vbo_) DeleteBuffers(1, &vbo_);
    if (vao_) DeleteVertexArrays(1, &vao_);
    if (spriteProgram_) DeleteProgram(spriteProgram_);
    if (ballProgram_) DeleteProgram(ballProgram_);
    if (copyProgram_) DeleteProgram(copyProgram_);
    if (backdropFramebuffer_) DeleteFramebuffers(1, &backdropFramebuffer_);
    if (backdropTexture_) DeleteTextures(1, &backdropTexture_);
}

// Returns the linked program, or 0 with the driver's log in error. Each failing path deletes the
// shaders or program made so far, so a failed build leaves no GL objects behind.
GLuint GlRenderer::compile(const char* vs, const char* fs, std::string& error) {
    std::string header = gles_ ? "#version 300 es\n" : "#version 330 core\n";
    auto stage = [&](GLenum type, const char* src) -> GLuint {
        GLuint s = CreateShader(type);
        // The version directive has to come before any other code in a shader, so it is joined on
        // here rather than stored in the shared sources.
        std::string full = header + src;
        const char* text = full.c_str();
        ShaderSource(s, 1, &text, nullptr);
        CompileShader(s);
        GLint ok = 0;
        GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char logText[2048] = {};
            GetShaderInfoLog(s, sizeof logText, nullptr, logText);
            error = std::string("shader compile failed: ") + logText;
            DeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint v = stage(GL_VERTEX_SHADER, vs);
    if (!v) return 0;
    GLuint f = stage(GL_FRAGMENT_SHADER, fs);
    if (!f) {
        DeleteShader(v);
        return 0;
    }
    GLuint p = CreateProgram();
    AttachShader(p, v);
    AttachShader(p, f);
    LinkProgram(p);
    // A shader still attached to a program is just marked for deletion and goes away with the
    // program, so this does not disturb the link result.
    DeleteShader(v);
    DeleteShader(f);
    GLint ok = 0;
    GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char logText[2048] = {};
        GetProgramInfoLog(p, sizeof logText, nullptr, logText);
        error = std::string("shader link failed: ") + logText;
        DeleteProgram(p);
        return 0;
    }
    return p;
}

// Loading must come first because the later steps call through the loaded functions. On false,
// error says what failed; objects already made stay in the members for the destructor.
bool GlRenderer::init(Loader loader, bool gles, std::string& error) {
    gles_ = gles;
    std::string missing;
    if (!load(loader, missing)) {
        error = "the GL context lacks " + missing;
        return false;
    }
    spriteProgram_ = compile(kSpriteVs, kSpriteFs, error);
    if (!spriteProgram_) return false;
    ballProgram_ = compile(kBallVs, kBallFs, error);
    if (!ballProgram_) return false;
    spriteProj_ = GetUniformLocation(spriteProgram_, "uProj");
    spriteTex_ = GetUniformLocation(spriteProgram_, "uTex");
    ballProj_ = GetUniformLocation(ballProgram_, "uProj");
    ballTex_ = GetUniformLocation(ballProgram_, "uTex");
    ballRot_ = GetUniformLocation(ballProgram_, "uRot");
    ballColor_ = GetUniformLocation(ballProgram_, "uColor");
    ballUseTex_ = GetUniformLocation(ballProgram_, "uUseTex");
    GenVertexArrays(1, &vao_);
    GenBuffers(1, &vbo_);
    BindVertexArray(vao_);
    BindBuffer(GL_ARRAY_BUFFER, vbo_);
    EnableVertexAttribArray(0);
    EnableVertexAttribArray(1);
    EnableVertexAttribArray(2);
    // The offsets follow Vertex: position at byte 0, texture coordinates at 8, four colour bytes
    // at 16, 20 bytes in all. Changing that struct means changing these. The ball program reads
    // attribute 1 as its local coordinates, so both programs share the one layout.
    VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
    VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    // Plain white lets untextured shapes go through the sprite program unchanged. The member keeps
    // the picture alive, so sweepTextures never finds its source expired.
    white_ = std::make_shared<Texture>(2, 2);
    std::fill(white_->rgba.begin(), white_->rgba.end(), 255);
    whiteTexture_ = textureFor(white_);
    log().info("GL renderer: {} / {}", reinterpret_cast<const char*>(GetString(GL_RENDERER)),
               reinterpret_cast<const char*>(GetString(GL_VERSION)));
    return true;
}

// At least one pixel each way, because drawWorld divides by the height and a minimised window can
// report zero.
void GlRenderer::setViewport(int w, int h) {
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
}

// Returns the GL texture for a picture, uploading it when it is new or its version has moved on. A
// null picture gives the white texture. An upload may close the open batch, so callers resolve the
// texture before they push the vertices that use it.
GLuint GlRenderer::textureFor(const std::shared_ptr<Texture>& tex) {
    if (!tex) return whiteTexture_;
    // Creates an empty entry for an unknown id; its zero GL name then marks it as never uploaded.
    GpuTexture& g = textures_[tex->id];
    if (g.id && g.version == tex->version) return g.id;
    if (!g.id) GenTextures(1, &g.id);
    g.version = tex->version;
    g.source = tex;
    // Premultiplied alpha: filtering then never bleeds the colour of transparent texels.
    std::vector<std::uint8_t> pm(tex->rgba.size());
    // Adding 127 rounds the division to nearest: 201 at alpha 128 gives (25728 + 127) / 255 = 101.
    // Opaque texels keep their exact values.
    for (std::size_t i = 0; i < pm.size(); i += 4) {
        unsigned a = tex->rgba[i + 3];
        pm[i] = static_cast<std::uint8_t>((tex->rgba[i] * a + 127) / 255);
        pm[i + 1] = static_cast<std::uint8_t>((tex->rgba[i + 1] * a + 127) / 255);
        pm[i + 2] = static_cast<std::uint8_t>((tex->rgba[i + 2] * a + 127) / 255);
        pm[i + 3] = static_cast<std::uint8_t>(a);
    }
    // Pending vertices must be recorded while batchTexture_ still names their texture; it is reset
    // below, and flush would then give them the white one.
    flush();
    BindTexture(GL_TEXTURE_2D, g.id);
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pm.data());
    GLint mag = tex->smooth ? GL_LINEAR : GL_NEAREST;
    // Mipmaps apply to minifying alone; GL accepts just nearest or linear as a magnifying filter.
    GLint min = tex->mipmaps ? GL_LINEAR_MIPMAP_LINEAR : mag;
    if (tex->mipmaps) GenerateMipmap(GL_TEXTURE_2D);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ++stats_.textureUploads;
    // A new upload keeps the same GL name, so the key mixes in the version to tell the new
    // contents from the old.
    contentKeys_[g.id] = mixSignature(mixSignature(0, tex->id), tex->version);
    batchTexture_ = 0;
    return g.id;
}

// Frees the textures whose pictures no longer exist. The map holds weak references, so caching a
// picture here does not keep it alive.
void GlRenderer::sweepTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            // GL may hand a deleted name out again, so a key left behind could describe the wrong
            // picture.
            contentKeys_.erase(it->second.id);
            DeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::setProjection(float l, float r, float b, float t) {
    // A command is recorded with the current projection, so vertices still pending must be closed
    // before it is replaced.
    flush();
    ortho(projection_, l, r, b, t);
    UseProgram(spriteProgram_);
    UniformMatrix4fv(spriteProj_, 1, GL_FALSE, projection_);
}

// Call before pushing vertices. Draws in a row with the same texture and clip share one command; a
// change of either closes the open batch first, so the pushed order is kept.
void GlRenderer::bindBatch(GLuint texture, const ScissorRect& sc) {
    if (texture == batchTexture_ && sc == batchScissor_) return;
    flush();
    batchTexture_ = texture;
    batchScissor_ = sc;
}

void GlRenderer::quadColors(const Vec2 p[4], const Vec2 uv[4], const Color c[4]) {
    // Corners in order around the quad; two triangles 0-1-2 and 0-2-3.
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    // Corners 0 and 2 are pushed twice, six vertices a quad, since the batch uses no index buffer.
    // Colours stay in straight alpha here; the vertex shader premultiplies them.
    for (int i : order)
        vertices_.push_back(
            {p[i].x, p[i].y, uv[i].x, uv[i].y, byte(c[i].r), byte(c[i].g), byte(c[i].b), byte(c[i].a)});
}

void GlRenderer::quad(const Vec2 p[4], const Vec2 uv[4], Color c) {
    const Color cs[4] = {c, c, c, c};
    quadColors(p, uv, cs);
}

// Like the quad helpers, this adds to whatever batch is open, so bindBatch must have been called
// for the texture that ua, ub and uc refer to.
void GlRenderer::triangle(Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, Color col) {
    std::uint8_t r = byte(col.r), g = byte(col.g), bl = byte(col.b), al = byte(col.a);
    vertices_.push_back({a.x, a.y, ua.x, ua.y, r, g, bl, al});
    vertices_.push_back({b.x, b.y, ub.x, ub.y, r, g, bl, al});
    vertices_.push_back({c.x, c.y, uc.x, uc.y, r, g, bl, al});
}

void GlRenderer::flush() {
    // With nothing pushed since the last command there is nothing to record, so callers may flush
    // freely without creating empty draws.
    if (vertices_.size() == batchStart_) return;
    Command c;
    c.kind = Command::Kind::Sprites;
    // Zero means no texture is chosen, and such a batch is drawn with plain white.
    c.texture = batchTexture_ ? batchTexture_ : whiteTexture_;
    c.scissor = batchScissor_;
    recordBatch(c);
}

void GlRenderer::render(Scene& scene) {
    stats_ = {};
    ++frames_;
    Viewport(0, 0, width_, height_);
    Disable(GL_SCISSOR_TEST);
    batchScissor_ = {};
    batchTexture_ = 0;
    GLint bound = 0;
    // The window's frame buffer is not number 0 on every platform, so the one bound at the start
    // of the frame is remembered as the screen.
    GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    screenFramebuffer_ = static_cast<GLuint>(bound);
    Enable(GL_BLEND);
    // Blending for premultiplied colour: the source is added as it is and the destination is
    // scaled by one minus the source alpha.
    BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    vertices_.clear();
    batchStart_ = 0;
    commands_.clear();
    damage_.begin(width_, height_);
    // The world clears the frame (or copies the backdrop over all of it) before drawing; every draw
    // is recorded, then the frame is drawn where it changed.
    drawWorld(scene);
    drawUi(scene);
    flush();
    drawFrame();
    Disable(GL_SCISSOR_TEST);
    // Runs on every 600th frame and after drawFrame, when no recorded command still needs a
    // texture that might be deleted.
    if (frames_ % 600 == 0) sweepTextures();
}

// Works out the quad without touching GL, so leading sprites can be compared with the backdrop
// before anything is uploaded. Returns false for a sprite with no picture, leaving out as it was.
bool GlRenderer::spriteQuad(const SpriteRenderer& sr, SpriteQuad& out) const {
    if (!sr.sprite || !sr.sprite->texture) return false;
    const Sprite& s = *sr.sprite;
    Vec2 size = sr.localSize();
    const Transform& t = sr.transform();
    Vec3 scl = t.lossyScale();
    Quat q = t.rotation();
    Vec3 pos = t.position();
    // The pivot is a fraction of the size: a pivot of 0.5 on a width of 2 gives edges at -1 and 1
    // around the transform's position.
    float lx0 = -s.pivot.x * size.x, lx1 = (1 - s.pivot.x) * size.x;
    float ly0 = -s.pivot.y * size.y, ly1 = (1 - s.pivot.y) * size.y;
    Vec2 local[4] = {{lx0, ly0}, {lx0, ly1}, {lx1, ly1}, {lx1, ly0}};
    for (int i = 0; i < 4; ++i) {
        // Scale, then rotation, then position. The rotated z is dropped because the view is
        // orthographic, so a tilted sprite just looks narrower.
        Vec3 w = q * Vec3{local[i].x * scl.x, local[i].y * scl.y, 0};
        out.p[i] = {pos.x + w.x, pos.y + w.y};
    }
    float tw = static_cast<float>(s.texture->width), th = static_cast<float>(s.texture->height);
    float u0 = s.rectX / tw, u1 = (s.rectX + s.rectW) / tw, v0 = s.rectY / th, v1 = (s.rectY + s.rectH) / th;
    // Swapping the texture coordinates mirrors the picture inside the same quad; the corners do
    // not move, even with an off-centre pivot.
    if (sr.flipX) std::swap(u0, u1);
    if (sr.flipY) std::swap(v0, v1);
    out.uv[0] = {u0, v0};
    out.uv[1] = {u0, v1};
    out.uv[2] = {u1, v1};
    out.uv[3] = {u1, v0};
    out.color = sr.color;
    out.texture = s.texture;
    out.owner = &sr;
    out.textureVersion = s.texture->version;
    return true;
}

void GlRenderer::drawSpriteQuad(const SpriteQuad& q) {
    bindBatch(textureFor(q.texture), ScissorRect{});
    quad(q.p, q.uv, q.color);
}

void GlRenderer::drawWorld(Scene& scene) {
    Camera* cam = Camera::main(scene);
    Color background = cam ? cam->background : Color{0.05f, 0.06f, 0.08f, 1};
    background.a = 1;
    // The camera size is half the visible height. At 1280 by 720 with a size of 4, the view is 8
    // units high and about 14.2 wide.
    float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    float halfH = cam ? cam->orthographicSize : 4.0f;
    Vec3 c = cam ? cam->transform().position() : Vec3{};
    setProjection(c.x - halfH * aspect, c.x + halfH * aspect, c.y - halfH, c.y + halfH);

    struct Item {
        int layer, order, sub;
        float depth;
        std::size_t seq;
        WorldRenderer* r;
    };
    std::vector<Item> items;
    auto& layers = SortingLayers::global();
    std::size_t seq = 0;
    for (auto* r : scene.findObjectsOfType<WorldRenderer>()) {
        if (!r->enabled()) continue;
        int layer = layers.index(r->sortingLayerName);
        float depth = r->transform().position().z;
        items.push_back({layer, r->sortingOrder, 0, depth, seq++, r});
    }
    // Farther (larger Z) first within a layer and order; creation order breaks ties.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.seq < b.seq;
    });
    // The leading sprites (the table and what lies on it unmoved) may come from the backdrop.
    std::vector<SpriteQuad> lead;
    std::size_t leadItems = 0;
    // Stops at the first item that is not a sprite, since anything later may have to cover or lie
    // under it. Sprites without a picture are counted in leadItems but not added to lead, so the
    // two sizes can differ.
    for (; leadItems < items.size(); ++leadItems) {
        auto* sr = dynamic_cast<SpriteRenderer*>(items[leadItems].r);
        if (!sr) break;
        SpriteQuad q;
        if (spriteQuad(*sr, q)) lead.push_back(std::move(q));
    }
    std::size_t fromBackdrop = beginWorld(lead, background);
    // Sprites the backdrop already holds are skipped; the rest of the lead is drawn in sorted
    // order.
    for (std::size_t i = fromBackdrop; i < lead.size(); ++i) drawSpriteQuad(lead[i]);
    const ScissorRect none;
    for (std::size_t index = leadItems; index < items.size(); ++index) {
        const Item& it = items[index];
        if (auto* sr = dynamic_cast<SpriteRenderer*>(it.r)) {
            SpriteQuad q;
            if (spriteQuad(*sr, q)) drawSpriteQuad(q);
        } else if (auto* lr = dynamic_cast<LineRenderer*>(it.r)) {
            auto pts = lr->worldPositions();
            std::size_t n = pts.size();
            if (n < 2) continue;
            bindBatch(whiteTexture_, none);
            // Two points cannot form a loop; closing them would draw the same segment twice.
            bool loop = lr->loop && n > 2;
            std::size_t segs = loop ? n : n - 1;
            // Running length up to each segment's ends, used to spread width and colour by
            // distance. Segments of length 3 and 1 give 0, 3, 4, so the middle point sits at 0.75.
            // A loop has n segments, hence n + 1 entries.
            std::vector<float> along(n + 1, 0.0f);
            for (std::size_t i = 0; i < segs; ++i)
                along[i + 1] = along[i] + (pts[(i + 1) % n] - pts[i]).xy().length();
            float total = along[segs] > 0 ? along[segs] : 1.0f;
            auto segNormal = [&](std::size_t i) {
                Vec2 d = pts[(i + 1) % n].xy() - pts[i].xy();
                float len = d.length();
                return len > 1e-6f ? Vec2{-d.y / len, d.x / len} : Vec2{0, 0};
            };
            // Mitred offsets at each point so consecutive segments meet without gaps.
            std::vector<Vec2> offs(n);
            for (std::size_t i = 0; i < n; ++i) {
                bool hasPrev = loop || i > 0, hasNext = loop || i + 1 < n;
                Vec2 np = hasPrev ? segNormal((i + n - 1) % n) : segNormal(i);
                Vec2 nn = hasNext ? segNormal(i) : np;
                Vec2 m = np + nn;
                float ml = m.length();
                // The normals cancel when the line folds straight back, or are both zero at
                // repeated points. Normalising the sum would divide by almost zero, so the next
                // segment's normal is used.
                if (ml < 1e-4f) {
                    offs[i] = nn;
                    continue;
                }
                m = m / ml;
                // Dividing by the cosine of half the turn keeps the line's width through a corner:
                // a right angle gives 1 / 0.707 = 1.41. The floor of 0.35 stops sharp corners from
                // shooting out beyond about 2.86 half-widths.
                float cosHalf = std::max(0.35f, m.x * nn.x + m.y * nn.y);
                offs[i] = m / cosHalf;
            }
            for (std::size_t i = 0; i < segs; ++i) {
                std::size_t j = (i + 1) % n;
                float t0 = along[i] / total, t1 = along[i + 1] / total;
                float w0 = (lr->startWidth + (lr->endWidth - lr->startWidth) * t0) * 0.5f;
                float w1 = (lr->startWidth + (lr->endWidth - lr->startWidth) * t1) * 0.5f;
                Color c0 = lerpColor(lr->startColor, lr->endColor, t0),
                      c1 = lerpColor(lr->startColor, lr->endColor, t1);
                Vec2 a = pts[i].xy(), b = pts[j].xy();
                Vec2 p[4] = {a - offs[i] * w0, a + offs[i] * w0, b + offs[j] * w1, b - offs[j] * w1};
                Vec2 uv[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
                Color cs[4] = {c0, c0, c1, c1};
                quadColors(p, uv, cs);
            }
        } else if (auto* br = dynamic_cast<BallRenderer*>(it.r)) {
            flush();
            Transform& t = br->transform();
            Vec3 pos = t.position();
            // The quad is 3 percent larger than the ball to leave room for the smoothed edge. The
            // local coordinates below grow by the same k, so the outline, at local radius 1, still
            // falls on the true radius; the two factors must stay equal.
            float r = br->worldRadius() * 1.03f;
            Quat q = t.rotation().normalized();
            // Rotation matrix of q (world from ball); the shader needs ball from world, its transpose.
            float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
            float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y,
                  wz = q.w * q.z;
            float R[3][3] = {{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
                             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
                             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}};
            // Column-major upload of R^T: column k of R^T is row k of R.
            float m[9] = {R[0][0], R[0][1], R[0][2], R[1][0], R[1][1], R[1][2], R[2][0], R[2][1], R[2][2]};
            bool useTex = br->sprite && br->sprite->texture;
            // Resolved before the quad is pushed: an upload flushes, which would record the ball's
            // own vertices as a sprite batch.
            GLuint tex = useTex ? textureFor(br->sprite->texture) : whiteTexture_;
            float k = 1.03f;
            Vec2 p[4] = {{pos.x - r, pos.y - r},
                         {pos.x - r, pos.y + r},
                         {pos.x + r, pos.y + r},
                         {pos.x + r, pos.y - r}};
            Vec2 uv[4] = {{-k, -k}, {-k, k}, {k, k}, {k, -k}};
            // The vertices must be in place before recordBall, which closes them as the ball's
            // command. The tint travels with that command, as the ball shader does not read vertex
            // colours.
            quad(p, uv, {1, 1, 1, 1});
            recordBall(tex, useTex, m, br->color);
            batchTexture_ = 0;
        }
    }
    flush();
}

// Reads the frame buffer bound at the time of the call and resizes rgba to four bytes a pixel of
// the current viewport.
bool GlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
    w = width_;
    h = height_;
    rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    PixelStorei(GL_PACK_ALIGNMENT, 1);
    ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return GetError() == GL_NO_ERROR;
}

}  // namespace engine
