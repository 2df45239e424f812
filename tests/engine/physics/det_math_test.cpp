// The physics' own exp, sin, cos and atan2: within an ulp of the C library over the ranges the step
// uses, IEEE 754 answers at the edges, and one committed hash of their bits on every build.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "engine/physics/det_math.h"

namespace brimvale::physics {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Distance in representable doubles between a and b (same sign or zero assumed near each other).
std::int64_t ulpDistance(double a, double b) {
    auto ordered = [](double v) {
        const auto bits = std::bit_cast<std::int64_t>(v);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

struct Range {
    const char* name;
    double lo;
    double hi;
    int samples;
    std::int64_t maxUlp;
};

template <class Ours, class Library>
void expectWithinUlp(const Range& r, Ours ours, Library library) {
    std::int64_t worst = 0;
    double worstAt = r.lo;
    for (int i = 0; i <= r.samples; ++i) {
        const double x = r.lo + (r.hi - r.lo) * (static_cast<double>(i) / r.samples);
        const std::int64_t d = ulpDistance(ours(x), library(x));
        if (d > worst) {
            worst = d;
            worstAt = x;
        }
    }
    EXPECT_LE(worst, r.maxUlp) << r.name << ": worst at " << worstAt;
}

TEST(DetMath, ExpIsWithinOneUlpOfTheLibraryOverTheFrictionRangeAndEverywhere) {
    // The ball-ball friction takes exp(-decay * slip) with slip up to a few hundred units per second.
    const Range ranges[] = {
        {"friction", -80.0, 0.0, 400000, 1},
        {"small", -1.0, 1.0, 200000, 1},
        {"whole range", -745.0, 709.7, 400000, 1},
        {"subnormal results", -745.1, -708.5, 20000, 1},
    };
    for (const Range& r : ranges)
        expectWithinUlp(
            r, [](double x) { return det::exp(x); }, [](double x) { return std::exp(x); });
}

TEST(DetMath, SinAndCosAreWithinOneUlpOfTheLibraryOverTheAnglesThePhysicsUses) {
    // Half angles of the rotation step and of table pieces, shot directions of a few turns, and far
    // beyond them.
    const Range ranges[] = {
        {"half turn", -std::numbers::pi, std::numbers::pi, 400000, 1},
        {"four turns", -8.0 * std::numbers::pi, 8.0 * std::numbers::pi, 400000, 1},
        {"near zero", -1e-6, 1e-6, 20000, 1},
        {"large", -1e5, 1e5, 400000, 1},
    };
    for (const Range& r : ranges) {
        expectWithinUlp(
            r, [](double x) { return det::sin(x); }, [](double x) { return std::sin(x); });
        expectWithinUlp(
            r, [](double x) { return det::cos(x); }, [](double x) { return std::cos(x); });
    }
}

TEST(DetMath, SinAndCosNearMultiplesOfHalfPiKeepTheirRelativeAccuracy) {
    // The reduction must not lose the bits of a result that cancels almost to zero.
    for (int k = -16; k <= 16; ++k) {
        const double centre = k * (std::numbers::pi / 2.0);
        double x = centre;
        for (int i = 0; i < 40; ++i) {
            EXPECT_LE(ulpDistance(det::sin(x), std::sin(x)), 1) << x;
            EXPECT_LE(ulpDistance(det::cos(x), std::cos(x)), 1) << x;
            x = std::nextafter(x, kInf);
        }
    }
}

TEST(DetMath, Atan2IsWithinOneUlpOfTheLibraryRoundTheCircleAndAtAnyScale) {
    std::int64_t worst = 0;
    for (int i = 0; i <= 200000; ++i) {
        const double a = -std::numbers::pi + 2.0 * std::numbers::pi * (static_cast<double>(i) / 200000.0);
        for (const double scale : {1e-200, 1e-3, 1.0, 3.7, 1e6, 1e200}) {
            const double y = scale * std::sin(a), x = scale * std::cos(a);
            const std::int64_t d = ulpDistance(det::atan2(y, x), std::atan2(y, x));
            if (d > worst) worst = d;
        }
    }
    EXPECT_LE(worst, 1);
    // Directions the table is built from (axis-aligned and diagonal pieces) come out exact.
    for (const double y : {-1.0, 0.0, 1.0})
        for (const double x : {-1.0, 0.0, 1.0})
            if (x != 0.0 || y != 0.0) {
                EXPECT_TRUE(sameBits(det::atan2(y, x), std::atan2(y, x))) << y << "," << x;
            }
}

TEST(DetMath, EdgeValuesGiveTheIeeeAnswers) {
    struct Case {
        const char* name;
        double got;
        double want;
    };
    const double tiny = std::numeric_limits<double>::denorm_min();
    const Case cases[] = {
        {"exp(0)", det::exp(0.0), 1.0},
        {"exp(-0)", det::exp(-0.0), 1.0},
        {"exp(tiny)", det::exp(tiny), 1.0},
        {"exp(+inf)", det::exp(kInf), kInf},
        {"exp(-inf)", det::exp(-kInf), 0.0},
        {"exp(710)", det::exp(710.0), kInf},
        {"exp(-746)", det::exp(-746.0), 0.0},
        {"exp(709.78)", det::exp(709.78), std::exp(709.78)},
        {"exp(-745.1)", det::exp(-745.1), std::exp(-745.1)},
        {"sin(0)", det::sin(0.0), 0.0},
        {"sin(-0)", det::sin(-0.0), -0.0},
        {"sin(tiny)", det::sin(tiny), tiny},
        {"cos(0)", det::cos(0.0), 1.0},
        {"cos(-0)", det::cos(-0.0), 1.0},
        {"atan2(+0, +0)", det::atan2(0.0, 0.0), 0.0},
        {"atan2(-0, +0)", det::atan2(-0.0, 0.0), -0.0},
        {"atan2(+0, -0)", det::atan2(0.0, -0.0), std::numbers::pi},
        {"atan2(-0, -0)", det::atan2(-0.0, -0.0), -std::numbers::pi},
        {"atan2(+0, -1)", det::atan2(0.0, -1.0), std::numbers::pi},
        {"atan2(-0, -1)", det::atan2(-0.0, -1.0), -std::numbers::pi},
        {"atan2(1, 0)", det::atan2(1.0, 0.0), std::numbers::pi / 2.0},
        {"atan2(-1, -0)", det::atan2(-1.0, -0.0), -std::numbers::pi / 2.0},
        {"atan2(inf, inf)", det::atan2(kInf, kInf), std::numbers::pi / 4.0},
        {"atan2(-inf, -inf)", det::atan2(-kInf, -kInf), -3.0 * std::numbers::pi / 4.0},
        {"atan2(1, inf)", det::atan2(1.0, kInf), 0.0},
        {"atan2(-1, -inf)", det::atan2(-1.0, -kInf), -std::numbers::pi},
        {"atan2(inf, 1)", det::atan2(kInf, 1.0), std::numbers::pi / 2.0},
        {"atan2(1e-300, -1e300)", det::atan2(1e-300, -1e300), std::numbers::pi},
        {"atan2(1e300, 1e-300)", det::atan2(1e300, 1e-300), std::numbers::pi / 2.0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameBits(c.got, c.want)) << c.name << ": " << c.got << " vs " << c.want;
    EXPECT_LE(ulpDistance(det::exp(1.0), std::numbers::e), 1);
    for (const double nanResult :
         {det::exp(kNaN), det::sin(kNaN), det::cos(kNaN), det::sin(kInf), det::cos(-kInf), det::sin(0x1p61),
          det::atan2(kNaN, 1.0), det::atan2(1.0, kNaN)})
        EXPECT_TRUE(std::isnan(nanResult));
}

TEST(DetMath, GoldenHashOfTheirBitsIsTheSameOnEveryBuild) {
    // The committed value is checked by the GCC, Clang and AArch64 builds alike: any compiler,
    // optimiser or processor that changes one bit of one result fails here.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](double v) {
        h ^= std::bit_cast<std::uint64_t>(v);
        h *= 1099511628211ull;
    };
    for (int i = 0; i < 20000; ++i) {
        const double t = static_cast<double>(i) / 20000.0;
        mix(det::exp(-80.0 + 90.0 * t));
        mix(det::sin(-30.0 + 60.0 * t));
        mix(det::cos(-30.0 + 60.0 * t));
        mix(det::atan2(
            std::bit_cast<double>(0x3ff0000000000000ull + static_cast<std::uint64_t>(i) * 7919u) - 1.5,
            0.25 - t));
    }
    EXPECT_EQ(h, 0x89950b4c10e73ec6ull);
}

}  // namespace
}  // namespace brimvale::physics
