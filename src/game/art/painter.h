// Painter: draws anti-aliased shapes into a CPU Texture, for the pictures made in code (balls, cues,
// buttons, the table). Coordinates are pixels with Y up; every shape is blended "over" what is there.
// Used at start-up by the asset builders; main thread or any single thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/vector.h"
#include "engine/render/sprite.h"

namespace game {

class Painter {
public:
    explicit Painter(engine::Texture& target) : t_(target) {}

    void clear(engine::Color c);
    // Fills where `sdf(x, y)` (signed distance in pixels, negative inside) is below zero, coloured by
    // `shade(x, y)`, inside the box [x0, x1] x [y0, y1].
    void shape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
               const std::function<engine::Color(float, float)>& shade);
    void circle(float cx, float cy, float r, engine::Color c);
    void ring(float cx, float cy, float rOuter, float rInner, engine::Color c);
    void roundRect(float x0, float y0, float x1, float y1, float radius, engine::Color c);
    // Vertical gradient from `bottom` to `top`.
    void roundRectGradient(float x0, float y0, float x1, float y1, float radius, engine::Color bottom,
                           engine::Color top);
    void line(float x0, float y0, float x1, float y1, float width, engine::Color c);
    void polygon(const engine::Vec2* points, int count, engine::Color c);
    // Text centred on (cx, cy) at `pixelSize` with the UI font; nothing when the font is not open.
    void text(const std::string& s, float cx, float cy, int pixelSize, engine::Color c, bool bold = true);
    void blend(int x, int y, engine::Color c, float coverage);

    engine::Texture& target() { return t_; }

private:
    engine::Texture& t_;
};

float sdRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r);
engine::Color mix(engine::Color a, engine::Color b, float t);
engine::Color shadeColor(engine::Color c, float factor);  // multiplies rgb, keeps alpha

}  // namespace game
