#include "game/scenes/table/ball_in_hand_builder.h"

#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/scenes/scene_objects.h"
#include "game/table/table_geometry.h"

namespace game::scenes {

using engine::GameObject;

BallInHandParts buildBallInHand(engine::Scene& s, const TableParts&) {
    GameObject& ballHand = make(s, "BallHand", {0, 0, -2.0f});
    sprite(ballHand, "ball_hand", {}, "overlay");
    ballHand.setActive(false);
    // The area where the cue ball's centre may go before the break, its corner-pocket corners cut off
    // as the drag cuts them: filled faintly, its edge drawn as a line so its width does not stretch.
    using G = TableGeometry;
    const float limitsW = G::placeMaxXBeforeBreak - G::placeMinX, limitsH = G::placeMaxY - G::placeMinY;
    const float cx = G::placeMinX + limitsW / 2, cy = G::placeMinY + limitsH / 2;
    GameObject& limits = make(s, "WhiteBallLimits", {cx, cy, -0.5f});
    sprite(limits, "placement_area", {limitsW, limitsH}, "table", {1, 1, 1, 0.10f}).sortingOrder = 3;
    {
        auto& edge = limits.addComponent<engine::LineRenderer>();
        edge.useWorldSpace = false;
        edge.loop = true;
        std::vector<engine::Vec3> points;
        for (const engine::Vec2 q : G::placementOutline(false)) points.push_back({q.x - cx, q.y - cy, 0});
        edge.setPositions(std::move(points));
        edge.setWidth(0.035f);
        edge.setColor({1, 1, 1, 0.7f});
        edge.sortingLayerName = "table";
        edge.sortingOrder = 3;
    }
    limits.setActive(false);
    return {ballHand, limits};
}

}  // namespace game::scenes
