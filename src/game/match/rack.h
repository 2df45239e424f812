// Rack: which slot of the triangle each object ball takes and where that slot lies on the table.
// Used by SpawnBallsScript on the device that racks (the room owner, always offline). Pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "engine/math/vector.h"

namespace game {

struct RackSlot {
    int row = 0;    // 0 is the apex; rows grow away from it
    int place = 0;  // 0..row across the row
};

class Rack {
public:
    // Draws the slot of balls 1..15 (entry n-1 for ball n). Balls 1, 8, 9 and 15 always end in the
    // back corner (4,0), the centre (2,1), (4,3) and the other back corner (4,4).
    static std::array<RackSlot, 15> draw(std::mt19937& rng);
    // World position of a slot: rows 1.8 ball radii apart along x, balls 2 radii apart along y, each
    // row centred on the apex line. R is the template collider radius, s the copy's x scale, s0 the
    // template's (the same for every copy of it).
    static engine::Vec3 position(engine::Vec3 apex, float R, float s, float s0, RackSlot slot);
};

}  // namespace game
