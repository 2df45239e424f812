/*
 * Takes drawSize when both sides are positive, else the sprite's own size.
 */
#include "engine/render/sprite_renderer.h"

namespace engine {

Vec2 SpriteRenderer::localSize() const {
    if (drawSize.x > 0 && drawSize.y > 0) return drawSize;
    return sprite ? sprite->worldSize() : Vec2{0, 0};
}

}  // namespace engine
