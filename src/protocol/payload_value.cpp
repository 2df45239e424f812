/*
 * Compares two payload values by exact float bits and names the kind a value holds. Both work from
 * the variant's index, so the case numbers and the name table must follow the order of the
 * alternatives in PayloadValue.
 */
#include "protocol/payload_value.h"

#include <cstring>

namespace brimvale::protocol {
namespace {

// Unlike ==, this tells 0.0f from -0.0f and finds a NaN equal to one with the same bits.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

bool sameBits(const Vector3f& a, const Vector3f& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

}  // namespace

bool bitwiseEqual(const PayloadValue& a, const PayloadValue& b) {
    // Must come first: std::get on an alternative that b does not hold would throw.
    if (a.index() != b.index()) return false;
    switch (a.index()) {
        case 0:
            return true;
        case 1:
            return std::get<1>(a) == std::get<1>(b);
        case 2:
            return std::get<2>(a) == std::get<2>(b);
        case 3:
            return std::get<3>(a) == std::get<3>(b);
        case 4:
            return sameBits(std::get<4>(a), std::get<4>(b));
        case 5: {
            const auto& qa = std::get<5>(a);
            const auto& qb = std::get<5>(b);
            return sameBits(qa.x, qb.x) && sameBits(qa.y, qb.y) && sameBits(qa.z, qb.z) &&
                   sameBits(qa.w, qb.w);
        }
        case 6: {
            const auto& va = std::get<6>(a);
            const auto& vb = std::get<6>(b);
            // Keeps i within vb below; two empty arrays are equal.
            if (va.size() != vb.size()) return false;
            for (std::size_t i = 0; i < va.size(); ++i) {
                if (!sameBits(va[i], vb[i])) return false;
            }
            return true;
        }
        default:
            return false;
    }
}

const char* kindName(const PayloadValue& value) {
    // Entry n names alternative n, so index 4 gives "vector".
    static const char* const names[] = {"none",   "int",        "bool",        "string",
                                        "vector", "quaternion", "vector array"};
    return names[value.index()];
}

}  // namespace brimvale::protocol
