/*
 * Looks up one sprite by table number in awake and sets it on both renderers; a number outside the
 * list leaves them with the art they had.
 */
#include "game/table/set_table_texture.h"

#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_manager.h"

namespace game {

void SetTableTexture::awake() {
    const int n = GameManager::Instance().tableNumber;
    if (n < 0 || n >= static_cast<int>(sprites.size())) return;
    if (auto* r = gameObject().getComponent<engine::SpriteRenderer>()) r->sprite = sprites[n];
    if (downside)
        if (auto* r = downside->getComponent<engine::SpriteRenderer>()) r->sprite = sprites[n];
}

}  // namespace game
