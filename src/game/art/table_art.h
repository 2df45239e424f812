// Where the table's pictures lie in the world, matching the standard table's colliders: the cushion
// noses (one ball radius beyond the cue ball's limits), the pockets, rails and the ball tray. Scenes
// place the cloth, frame and tray sprites with these values. Plain constants.
#pragma once

#include "engine/math/vector.h"

namespace game::table_art {

constexpr float kBallRadius = 0.16f;
constexpr float kBallDepth = -0.24f;
constexpr float kNoseMinX = -5.165136f - kBallRadius, kNoseMaxX = 5.202874f + kBallRadius;
constexpr float kNoseMinY = -3.097622f - kBallRadius, kNoseMaxY = 1.804678f + kBallRadius;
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
constexpr float kTrayX = 5.61f;
constexpr float kTrayTopY = 1.62f;
constexpr float kTrayBottomY = -3.72f;
constexpr float kTrayWidth = 0.38f;

inline engine::Vec2 center() {
    return {kCenterX, kCenterY};
}
// Pocket centres 1..6: 1 top left, 2 top side, 3 top right, 4 bottom left, 5 bottom side, 6 bottom right.
engine::Vec2 pocketCenter(int number);

}  // namespace game::table_art
