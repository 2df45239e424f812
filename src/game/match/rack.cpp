#include "game/match/rack.h"

#include <vector>

namespace game {

std::array<RackSlot, 15> Rack::draw(std::mt19937& rng) {
    // The last three entries are the back corners and the centre of row 2, so that the overrides for
    // balls 1, 8 and 9 find them at the end of the list.
    std::vector<int> rows = {0, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 2};
    std::vector<int> places = {0, 0, 1, 0, 2, 0, 1, 2, 3, 1, 2, 3, 0, 4, 1};
    std::array<RackSlot, 15> out{};
    for (int n = 1; n <= 15; ++n) {
        const int count = static_cast<int>(rows.size());
        const int m = n < 10 ? 4 : 1;
        const int hi = count - 1 - m;
        int k = hi >= 0 ? static_cast<int>(rng() % static_cast<std::uint32_t>(hi + 1)) : 0;
        if (n == 1) k = count - 3;
        if (n == 8) k = count - 1;
        if (n == 9) k = count - 2;
        out[n - 1] = {rows[k], places[k]};
        rows.erase(rows.begin() + k);
        places.erase(places.begin() + k);
    }
    return out;
}

engine::Vec3 Rack::position(engine::Vec3 apex, float R, float s, float s0, RackSlot slot) {
    const float r = static_cast<float>(slot.row);
    const float p = static_cast<float>(slot.place);
    return {apex.x + r * R * 2.0f * s * 0.9f, apex.y + r * R * s0 - 2.0f * p * R * s, apex.z};
}

}  // namespace game
