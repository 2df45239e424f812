// BallRenderer: a ball drawn as a lit sphere whose picture (a sprite wrapped around it, longitude along
// the picture's width) turns with the object's rotation, so rolling and spin show. The sphere's radius
// is `radius` times the transform's X scale. Game code hides a potted ball by disabling it. Main thread.
#pragma once

#include "engine/math/vector.h"
#include "engine/render/sprite.h"
#include "engine/render/world_renderer.h"

namespace engine {

class BallRenderer : public WorldRenderer {
public:
    SpriteRef sprite;  // equirectangular picture; nullptr draws a plain sphere in `color`
    Color color{1, 1, 1, 1};
    float radius = 0.5f;

    float worldRadius() const;
};

}  // namespace engine
