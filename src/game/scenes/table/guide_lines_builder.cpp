/*
 * Creates the aiming aids as children of one TargetLine object, so moving or hiding that parent
 * affects them together. The lines get width, colour and point count here but no end points.
 */
#include "game/scenes/table/guide_lines_builder.h"

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/scenes/scene_objects.h"
#include "game/table/circle_line_renderer.h"
#include "game/table/table_geometry.h"

namespace game::scenes {

using engine::GameObject;

GuideLineParts buildGuideLines(engine::Scene& s) {
    GameObject& targetLine = make(s, "TargetLine", {0, 0, TableGeometry::guideDepth});
    for (const char* name : {"Line", "Line2", "Line3"}) {
        GameObject& l = make(s, name, {0, 0, TableGeometry::guideDepth}, &targetLine);
        auto& lr = l.addComponent<engine::LineRenderer>();
        lr.setWidth(0.03f);
        lr.setColor({1, 1, 1, 0.9f});
        lr.sortingLayerName = "controls";
        // Two points make one straight segment. The circle below gets no point count here.
        lr.setPositionCount(2);
    }
    GameObject& circle = make(s, "Circle", {0, 0, TableGeometry::guideDepth}, &targetLine);
    auto& circleLine = circle.addComponent<engine::LineRenderer>();
    circleLine.setWidth(0.02f);
    circleLine.sortingLayerName = "controls";
    circle.addComponent<CircleLineRenderer>();
    // Part of the guide lines: hidden with them while the cue is (a pocket call pending, balls rolling).
    GameObject& wrongBall = make(s, "WrongBall", {0, 0, TableGeometry::guideDepth}, &targetLine);
    sprite(wrongBall, "wrong_ball", {0.34f, 0.34f}, "controls");
    // Switched off by itself, so showing TargetLine again does not bring the mark up with it.
    wrongBall.setActive(false);
    return {targetLine, wrongBall};
}

}  // namespace game::scenes
