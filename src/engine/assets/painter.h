// Painter: draws anti-aliased shapes into a CPU Texture, for the pictures made in code (balls, cues,
// buttons, the table). Coordinates are pixels with Y up; every shape is blended "over" what is there.
// Used at start-up by the asset builders; main thread or any single thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/vector.h"
#include "engine/render/sprite.h"

namespace engine {

class Painter {
public:
    explicit Painter(Texture& target) : t_(target) {}

    void clear(Color c);
    // Fills where `sdf(x, y)` (signed distance in pixels, negative inside) is below zero, coloured by
    // `shade(x, y)`, inside the box [x0, x1] x [y0, y1].
    void shape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
               const std::function<Color(float, float)>& shade);
    void circle(float cx, float cy, float r, Color c);
    void ring(float cx, float cy, float rOuter, float rInner, Color c);
    void roundRect(float x0, float y0, float x1, float y1, float radius, Color c);
    // Vertical gradient from `bottom` to `top`.
    void roundRectGradient(float x0, float y0, float x1, float y1, float radius, Color bottom, Color top);
    void line(float x0, float y0, float x1, float y1, float width, Color c);
    void polygon(const Vec2* points, int count, Color c);
    // Text centred on (cx, cy) at `pixelSize` with the UI font; nothing when the font is not open.
    void text(const std::string& s, float cx, float cy, int pixelSize, Color c, bool bold = true);
    void blend(int x, int y, Color c, float coverage);

    Texture& target() { return t_; }

private:
    Texture& t_;
};

float sdRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r);
Color mix(Color a, Color b, float t);
Color shadeColor(Color c, float factor);  // multiplies rgb, keeps alpha

}  // namespace engine
