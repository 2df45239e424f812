// Where the table's pictures lie in the world, matching the standard table's colliders: the cushion
// noses (one ball radius beyond the cue ball's limits), the pockets, rails and the ball tray. Scenes
// place the cloth, frame and tray sprites with these values. Plain constants: the table's sizes come
// from the physics' standard table, only what is drawn and nothing collides with is set here.
#pragma once

#include "engine/math/vector.h"
#include "engine/physics/standard_table.h"

namespace game::table_art {

namespace pt = brimvale::physics::table;

constexpr float kBallRadius = static_cast<float>(pt::kBallRadius);
constexpr float kBallDepth = static_cast<float>(pt::kBallDepth);
// The cue ball's limits in hand, and the break area's edge (the head string).
constexpr float kCueMinX = static_cast<float>(pt::kCueMinX), kCueMaxX = static_cast<float>(pt::kCueMaxX);
constexpr float kCueMinY = static_cast<float>(pt::kCueMinY), kCueMaxY = static_cast<float>(pt::kCueMaxY);
constexpr float kBreakAreaMaxX = static_cast<float>(pt::kBreakAreaMaxX);
// The spots on the re-spot line: break spot, centre spot and the rack's apex.
constexpr float kRespotY = static_cast<float>(pt::kRespotY);
constexpr float kBreakSpotX = static_cast<float>(pt::kBreakSpotX);
constexpr float kCentreSpotX = static_cast<float>(pt::kCentreSpotX);
constexpr float kFootSpotX = static_cast<float>(pt::kFootSpotX);
constexpr float kNoseMinX = kCueMinX - kBallRadius, kNoseMaxX = kCueMaxX + kBallRadius;
constexpr float kNoseMinY = kCueMinY - kBallRadius, kNoseMaxY = kCueMaxY + kBallRadius;
constexpr float kCushionWidth = 0.14f;
constexpr float kRailWidth = 0.52f;
constexpr float kCenterX = (kNoseMinX + kNoseMaxX) * 0.5f;
constexpr float kCenterY = (kNoseMinY + kNoseMaxY) * 0.5f;
// The cloth sprite covers the noses plus the cushions; the frame adds the rails and a soft shadow.
constexpr float kClothWidth = kNoseMaxX - kNoseMinX + 2 * kCushionWidth;
constexpr float kClothHeight = kNoseMaxY - kNoseMinY + 2 * kCushionWidth;
constexpr float kFrameMargin = 0.12f;  // shadow beyond the rail
constexpr float kFrameWidth = kClothWidth + 2 * (kRailWidth + kFrameMargin);
constexpr float kFrameHeight = kClothHeight + 2 * (kRailWidth + kFrameMargin);
constexpr float kPocketRadius = 0.30f;
// The ball tray: a channel down the right-hand rail from the drop point.
constexpr float kTrayX = static_cast<float>(pt::kTrayDropPoint.x);
constexpr float kTrayTopY = 1.62f;
constexpr float kTrayBottomY = -3.72f;
constexpr float kTrayWidth = 0.38f;

inline engine::Vec2 center() {
    return {kCenterX, kCenterY};
}
// Pocket centres 1..6: 1 top left, 2 top side, 3 top right, 4 bottom left, 5 bottom side, 6 bottom right.
engine::Vec2 pocketCenter(int number);

}  // namespace game::table_art
