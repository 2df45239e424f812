#include "game/art/table_art.h"

namespace game::table_art {

using engine::Vec2;

Vec2 pocketCenter(int number) {
    const float c = 0.07f;  // corner pockets sit a little outside the nose corner
    const float s = 0.16f;  // side pockets sit behind the nose line
    switch (number) {
        case 1:
            return {kNoseMinX - c, kNoseMaxY + c};
        case 2:
            return {kCenterX, kNoseMaxY + s};
        case 3:
            return {kNoseMaxX + c, kNoseMaxY + c};
        case 4:
            return {kNoseMinX - c, kNoseMinY - c};
        case 5:
            return {kCenterX, kNoseMinY - s};
        case 6:
            return {kNoseMaxX + c, kNoseMinY - c};
        default:
            return center();
    }
}

}  // namespace game::table_art
