#include "game/scenes/table/table_builder.h"

#include "engine/render/sprite_renderer.h"
#include "game/art/game_art.h"
#include "game/art/table_art.h"
#include "game/core/game_manager.h"
#include "game/scenes/scene_objects.h"
#include "game/table/ball_physics.h"
#include "game/table/set_table_texture.h"
#include "game/table/table_geometry.h"

namespace game::scenes {

using engine::GameObject;

TableParts buildTable(engine::Scene& s) {
    // The table: one picture of cloth, cushions, rails, pockets and tray, painted to lie over the
    // colliders; each table number has its own cloth. Only the chosen table's picture is drawn (the
    // pictures are large), the others stay empty slots.
    const float tcx = (TableGeometry::placeMinX + TableGeometry::placeMaxX) / 2;
    const float tcy = (TableGeometry::placeMinY + TableGeometry::placeMaxY) / 2;
    const float th = TableGeometry::placeMaxY - TableGeometry::placeMinY + 2 * table_art::kBallRadius;
    GameObject& rails = make(s, "TableRails", {tcx, tcy, 0.1f});
    GameObject& table = make(s, "Table", {tcx, tcy, table_art::kBallDepth + table_art::kBallRadius});
    const int tableNumber = GameManager::Instance().tableNumber;
    const int clothNumber = tableNumber >= 0 && tableNumber < kTableCloths ? tableNumber : 0;
    sprite(table, clothSpriteName(clothNumber), {}, "table").sortingOrder = 1;
    auto& cloth = table.addComponent<SetTableTexture>();
    // The rails are part of the table's picture; their object stays, with nothing of its own to draw.
    cloth.downside = &rails;
    for (int i = 0; i < kTableCloths; ++i)
        cloth.sprites.push_back(i == clothNumber ? art(clothSpriteName(i)) : nullptr);
    std::vector<engine::Vec3> pockets = BallPhysics::addTable(s, table);

    GameObject& sounds = make(s, "SoundController", {});
    for (const char* c : {"turn_start", "table_start", "foul", "frame_over"}) sound(sounds, c);
    return {rails, table, std::move(pockets), sounds, tcx, tcy, th};
}

}  // namespace game::scenes
