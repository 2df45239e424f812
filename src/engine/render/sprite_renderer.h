// SpriteRenderer: a sprite drawn in the table plane at its object's transform, tinted by `color`.
// Its world size is the sprite's size in units (pixels / pixels per unit) times the transform's scale,
// placed so the sprite's pivot sits at the object's position. Main thread only.
#pragma once

#include "engine/math/vector.h"
#include "engine/render/sprite.h"
#include "engine/render/world_renderer.h"

namespace engine {

class SpriteRenderer : public WorldRenderer {
public:
    SpriteRef sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    // When set (> 0), the sprite is stretched to this size in units instead of its own size.
    Vec2 drawSize{0, 0};

    // Size in world units before the transform's scale.
    Vec2 localSize() const;
};

}  // namespace engine
