// GlRenderer: draws a scene with OpenGL ES 3.0 (or desktop GL 3.3 core, same GLSL ES 3.00 shaders with
// the version line swapped). World first, through the main camera's orthographic view: sprites, lines
// and lit balls, sorted by sorting layer, order and depth; then each canvas over it. Textures are
// uploaded from the CPU pictures on first use and refreshed when their version changes. A frame is
// recorded first and drawn at its end; when the window keeps its back buffer between frames, only the
// regions that differ from the previous frame are drawn (gl_frame.cpp). Installed with
// Engine::setRenderer by the window backend; main thread, with the GL context current.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/math/vector.h"
#include "engine/render/damage_grid.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/sprite.h"

namespace engine {

class Engine;
class Scene;
class Image;
class SpriteRenderer;
class Text;
struct UiNode;

class GlRenderer : public Renderer {
public:
    struct Stats {
        int drawCalls = 0;
        int vertices = 0;
        int textureUploads = 0;
        int backdropSprites = 0;   // leading world sprites that came from the backdrop this frame
        int backdropBuilds = 0;    // times the backdrop was drawn anew this frame (0 or 1)
        int commands = 0;          // draws recorded for the frame
        int regions = 0;           // rectangles drawn (1 for a whole frame, 0 when nothing changed)
        bool wholeFrame = false;   // the frame was drawn in full
        double drawnFraction = 0;  // part of the frame's pixels drawn, 0 to 1
    };

    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Loads GL and builds the shaders; `gles` picks the "#version 300 es" line, else "330 core".
    bool init(glapi::Loader loader, bool gles, std::string& error);
    // Size of the drawable surface in pixels.
    void setViewport(int width, int height);
    void render(Scene& scene) override;
    // The last rendered frame, RGBA rows bottom to top (alpha forced opaque).
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    const Stats& stats() const { return stats_; }
    // The backdrop: the frame's background and its leading world sprites that stood still since the
    // previous frame (the table), kept in a texture of the frame's size and copied under the rest
    // instead of being drawn again. On by default; off draws every sprite every frame (same picture).
    void setBackdropEnabled(bool on);
    bool backdropEnabled() const { return backdropOn_; }
    // Drawing only what changed. Takes effect when the window says its back buffer survives a swap
    // (setBackBufferKept); on by default; off draws every frame in full (same picture).
    void setDamageEnabled(bool on) { damageOn_ = on; }
    bool damageEnabled() const { return damageOn_; }
    // Set by the window backend: true when the back buffer keeps the last frame through a swap.
    void setBackBufferKept(bool kept);
    bool backBufferKept() const { return backBufferKept_; }
    // Frames are drawn only where they changed: enabled and the back buffer kept.
    bool drawingDamageOnly() const { return damageOn_ && backBufferKept_; }
    // The window's pixels can no longer be trusted (exposed, resized): the next frame is drawn whole.
    void redrawAll() { redrawAll_ = true; }

private:
    // Column-major orthographic projection of [l, r] x [b, t] onto clip space.
    static void ortho(float* m, float l, float r, float b, float t);

    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct GpuTexture {
        GLuint id = 0;
        std::uint32_t version = 0;
        std::weak_ptr<Texture> source;
    };
    // A world sprite's quad as drawn, and what makes two frames of it the same picture.
    struct SpriteQuad {
        const void* owner = nullptr;
        std::shared_ptr<Texture> texture;
        std::uint32_t textureVersion = 0;
        Vec2 p[4];
        Vec2 uv[4];
        Color color;
        bool operator==(const SpriteQuad& o) const;
    };
    struct BackdropKey {
        int width = 0, height = 0;
        float projection[16] = {};
        Color background;
        bool operator==(const BackdropKey& o) const;
    };
    struct ScissorRect {
        bool on = false;
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const ScissorRect&) const = default;
    };
    // One draw of the frame as recorded: drawn at the end of the frame, once per region it touches.
    struct Command {
        enum class Kind : std::uint8_t { Clear, Sprites, Ball, Copy };
        Kind kind = Kind::Sprites;
        GLuint texture = 0;
        ScissorRect scissor;
        GLint first = 0, count = 0;  // vertices of the frame's array
        float projection[16] = {};
        float rotation[9] = {};  // ball: ball from world
        Color color;             // ball tint, or the clear colour
        bool useTexture = false;
        PixelRect bounds;  // pixels it may touch
    };

    GLuint compile(const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint textureFor(const std::shared_ptr<Texture>& tex);
    void sweepTextures();

    // Sprite batch.
    void setProjection(float left, float right, float bottom, float top);
    void bindBatch(GLuint texture, const ScissorRect& scissor);
    void quad(const Vec2 p[4], const Vec2 uv[4], Color c);
    void quadColors(const Vec2 p[4], const Vec2 uv[4], const Color c[4]);
    void triangle(Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, Color col);
    // Ends the open sprite batch: records it as one command.
    void flush();

    // Recording and drawing the frame (gl_frame.cpp).
    void recordClear(Color color);
    void recordCopy(const PixelRect& rect, GLuint texture, std::uint64_t contentKey);
    void recordBall(GLuint texture, bool useTexture, const float rotation[9], Color color);
    // Ends the batch of vertices since the last command as `c` (drawn with the current projection).
    void recordBatch(Command& c);
    PixelRect pixelBounds(const float projection[16], GLint first, GLint count, const ScissorRect& sc) const;
    std::uint64_t stateSignature(const Command& c) const;
    void addDamageItems(const Command& c);
    void drawFrame();
    // Draws one command; `part` when only a part of the frame is drawn.
    void execute(const Command& c, bool part);
    void setScissor(bool on, const PixelRect& r);
    std::uint64_t contentKey(GLuint texture) const;

    void drawWorld(Scene& scene);
    bool spriteQuad(const SpriteRenderer& sr, SpriteQuad& out) const;
    void drawSpriteQuad(const SpriteQuad& q);
    // Starts the world: copies the backdrop when it holds the first sprites of `lead`, else clears
    // (building the backdrop first when those sprites stood still); returns how many it holds.
    std::size_t beginWorld(const std::vector<SpriteQuad>& lead, Color background);
    bool buildBackdrop(const std::vector<SpriteQuad>& lead, std::size_t count, const BackdropKey& key);
    bool backdropTarget();
    void copyBackdrop();
    void dropBackdrop();
    void drawUi(Scene& scene);
    void drawImage(const UiNode& node, const Image& image, Color tint, const ScissorRect& sc);
    void drawText(const UiNode& node, const Text& text, float pixelsPerUnit, const ScissorRect& sc);

    bool gles_ = true;
    int width_ = 1280, height_ = 720;
    GLuint spriteProgram_ = 0, ballProgram_ = 0;
    GLint spriteProj_ = -1, spriteTex_ = -1;
    GLint ballProj_ = -1, ballTex_ = -1, ballRot_ = -1, ballColor_ = -1, ballUseTex_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint whiteTexture_ = 0;
    std::shared_ptr<Texture> white_;
    std::map<std::uint64_t, GpuTexture> textures_;
    std::vector<Vertex> vertices_;  // the frame's vertices; the open batch starts at batchStart_
    std::size_t batchStart_ = 0;
    std::vector<Command> commands_;
    std::map<GLuint, std::uint64_t> contentKeys_;  // what each uploaded texture holds
    bool recordDamage_ = true;                     // off while the backdrop's own sprites are drawn
    DamageGrid damage_;
    bool damageOn_ = true;
    bool backBufferKept_ = false;
    bool redrawAll_ = true;
    bool scissorOn_ = false;
    PixelRect scissor_;
    GLuint batchTexture_ = 0;
    ScissorRect batchScissor_;
    float projection_[16] = {};
    GLuint screenFramebuffer_ = 0;
    // Backdrop state: its texture and frame buffer, what it holds, and the previous frame's lead.
    bool backdropOn_ = true;
    bool backdropBroken_ = false;  // its frame buffer could not be made; never tried again
    GLuint backdropTexture_ = 0, backdropFramebuffer_ = 0;
    int backdropWidth_ = 0, backdropHeight_ = 0;
    int backdropRect_[4] = {0, 0, 0, 0};    // pixels the backdrop's sprites cover: x0, y0, x1, y1
    std::uint64_t backdropGeneration_ = 0;  // counts builds: what the backdrop texture holds
    bool backdropValid_ = false;
    BackdropKey backdropKey_;
    std::vector<SpriteQuad> backdropQuads_;
    BackdropKey previousKey_;
    std::vector<SpriteQuad> previousLead_;
    GLuint copyProgram_ = 0;
    GLint copyProj_ = -1, copyTex_ = -1;
    Stats stats_;
    std::uint64_t frames_ = 0;
};

}  // namespace engine
