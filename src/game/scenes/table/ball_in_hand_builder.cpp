#include "game/scenes/table/ball_in_hand_builder.h"

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/scenes/scene_objects.h"
#include "game/table/table_geometry.h"

namespace game::scenes {

using engine::GameObject;

BallInHandParts buildBallInHand(engine::Scene& s, const TableParts& table) {
    GameObject& ballHand = make(s, "BallHand", {0, 0, -2.0f});
    sprite(ballHand, "ball_hand", {}, "overlay");
    ballHand.setActive(false);
    GameObject& limits =
        make(s, "WhiteBallLimits",
             {(TableGeometry::placeMinX + TableGeometry::placeMaxXBeforeBreak) / 2, table.centreY, -0.5f});
    const float limitsW = TableGeometry::placeMaxXBeforeBreak - TableGeometry::placeMinX;
    sprite(limits, "white", {limitsW, table.height}, "table", {1, 1, 1, 0.10f}).sortingOrder = 3;
    {
        // The edge of the placement area, drawn as a line so its width does not stretch with the area.
        auto& edge = limits.addComponent<engine::LineRenderer>();
        edge.useWorldSpace = false;
        edge.loop = true;
        const float hx = limitsW / 2, hy = table.height / 2;
        edge.setPositions({{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}});
        edge.setWidth(0.035f);
        edge.setColor({1, 1, 1, 0.7f});
        edge.sortingLayerName = "table";
        edge.sortingOrder = 3;
    }
    limits.setActive(false);
    return {ballHand, limits};
}

}  // namespace game::scenes
