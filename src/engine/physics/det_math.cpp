#include "engine/physics/det_math.h"

#include <bit>
#include <cstdint>
#include <limits>

// The classic argument reductions and minimax polynomials of the freely published fdlibm algorithms
// (Sun, 1993), written out in plain double arithmetic: each operation is one IEEE 754 rounding, so
// every conforming processor gives the same bits. This file is compiled without contraction, like the
// rest of the library.

namespace brimvale::physics::det {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool signBit(double x) {
    return (std::bit_cast<std::uint64_t>(x) >> 63) != 0;
}
// Biased exponent field of x.
int exponentField(double x) {
    return static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff);
}
// 2^k for k in [-1022, 1023], built from its bits.
double pow2(int k) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}
double absolute(double x) {
    return x < 0.0 ? -x : x;
}
// Nearest integer of x (halves away from zero), for |x| < 2^62.
std::int64_t nearestInt(double x) {
    return static_cast<std::int64_t>(x < 0.0 ? x - 0.5 : x + 0.5);
}

// --- exp ---
constexpr double kExpOverflow = 7.09782712893383973096e+02;
constexpr double kExpUnderflow = -7.45133219101941108420e+02;
constexpr double kLn2Hi = 6.93147180369123816490e-01;  // ln 2 to 32 bits: k * kLn2Hi is exact
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;
constexpr double kP1 = 1.66666666666666019037e-01;
constexpr double kP2 = -2.77777777770155933842e-03;
constexpr double kP3 = 6.61375632143793436117e-05;
constexpr double kP4 = -1.65339022054652515390e-06;
constexpr double kP5 = 4.13813679705723846039e-08;

// --- sin, cos: pi/2 in 33-bit pieces (n times a piece is exact for n < 2^20) ---
constexpr double kPiOver4 = 7.85398163397448278999e-01;
constexpr double kInvPiOver2 = 6.36619772367581382433e-01;
constexpr double kPiOver2Part1 = 1.57079632673412561417e+00;
constexpr double kPiOver2Part1Tail = 6.07710050650619224932e-11;
constexpr double kPiOver2Part2 = 6.07710050630396597660e-11;
constexpr double kPiOver2Part2Tail = 2.02226624879595063154e-21;
constexpr double kPiOver2Part3 = 2.02226624871116645580e-21;
constexpr double kPiOver2Part3Tail = 8.47842766036889956997e-32;
constexpr double kS1 = -1.66666666666666324348e-01;
constexpr double kS2 = 8.33333333332248946124e-03;
constexpr double kS3 = -1.98412698298579493134e-04;
constexpr double kS4 = 2.75573137070700676789e-06;
constexpr double kS5 = -2.50507602534068634195e-08;
constexpr double kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02;
constexpr double kC2 = -1.38888888888741095749e-03;
constexpr double kC3 = 2.48015872894767294178e-05;
constexpr double kC4 = -2.75573143513906633035e-07;
constexpr double kC5 = 2.08757232129817482790e-09;
constexpr double kC6 = -1.13596475577881948265e-11;

// x - n pi/2 as hi + lo with |hi| <= about pi/4, and n mod 4.
struct Reduced {
    double hi;
    double lo;
    int quadrant;
};

Reduced reduceByPiOver2(double x) {
    const std::int64_t n = nearestInt(x * kInvPiOver2);
    const double fn = static_cast<double>(n);
    const int e = exponentField(x);
    // Each further piece of pi/2 is taken only while the remainder has cancelled that many bits.
    double r = x - fn * kPiOver2Part1;
    double w = fn * kPiOver2Part1Tail;
    double hi = r - w;
    if (e - exponentField(hi) > 16) {
        double t = r;
        w = fn * kPiOver2Part2;
        r = t - w;
        w = fn * kPiOver2Part2Tail - ((t - r) - w);
        hi = r - w;
        if (e - exponentField(hi) > 49) {
            t = r;
            w = fn * kPiOver2Part3;
            r = t - w;
            w = fn * kPiOver2Part3Tail - ((t - r) - w);
            hi = r - w;
        }
    }
    return {hi, (r - hi) - w, static_cast<int>(n & 3)};
}

// sin(x + y) for |x| <= pi/4, y a tail far below x's last bit.
double sinKernel(double x, double y) {
    if (absolute(x) < 0x1p-27) return x;
    const double z = x * x;
    const double v = z * x;
    const double r = kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)));
    if (y == 0.0) return x + v * (kS1 + z * r);
    return x - ((z * (0.5 * y - v * r) - y) - v * kS1);
}

// cos(x + y) for |x| <= pi/4.
double cosKernel(double x, double y) {
    if (absolute(x) < 0x1p-27) return 1.0;
    const double z = x * x;
    const double r = z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6)))));
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// Beyond this the quadrant no longer fits the integer; no angle of the physics comes near.
constexpr double kReductionLimit = 0x1p60;

// --- atan: atan of 0.5, 1, 1.5 and infinity, each as hi + lo ---
constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                              9.82793723247329054082e-01, 1.57079632679489655800e+00};
constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                              1.39033110312309984516e-17, 6.12323399573676603587e-17};
constexpr double kAt[] = {
    3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
    -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
    6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
    -3.65315727442169155270e-02, 1.62858201153657823623e-02};
constexpr double kPi = 3.1415926535897931160e+00;
constexpr double kPiLo = 1.2246467991473531772e-16;

// atan(a) for a >= 0 (or NaN).
double atanOfNonNegative(double a) {
    if (a != a) return a;
    if (a >= 0x1p66) return kAtanHi[3] + kAtanLo[3];
    int id = -1;
    double x = a;
    if (a >= 0.4375) {
        if (a < 1.1875) {
            if (a < 0.6875) {
                id = 0;
                x = (2.0 * a - 1.0) / (2.0 + a);
            } else {
                id = 1;
                x = (a - 1.0) / (a + 1.0);
            }
        } else if (a < 2.4375) {
            id = 2;
            x = (a - 1.5) / (1.0 + 1.5 * a);
        } else {
            id = 3;
            x = -1.0 / a;
        }
    } else if (a < 0x1p-27) {
        return a;
    }
    const double z = x * x;
    const double w = z * z;
    const double s1 = z * (kAt[0] + w * (kAt[2] + w * (kAt[4] + w * (kAt[6] + w * (kAt[8] + w * kAt[10])))));
    const double s2 = w * (kAt[1] + w * (kAt[3] + w * (kAt[5] + w * (kAt[7] + w * kAt[9]))));
    if (id < 0) return x - x * (s1 + s2);
    return kAtanHi[id] - ((x * (s1 + s2) - kAtanLo[id]) - x);
}

}  // namespace

double exp(double x) {
    if (x != x) return x + x;
    if (x > kExpOverflow) return kInf;
    if (x < kExpUnderflow) return 0.0;
    const double ax = absolute(x);
    if (ax < 0x1p-28) return 1.0 + x;
    if (ax <= 0.5 * kLn2Hi) {
        const double t = x * x;
        const double c = x - t * (kP1 + t * (kP2 + t * (kP3 + t * (kP4 + t * kP5))));
        return 1.0 - ((x * c) / (c - 2.0) - x);
    }
    // x = k ln2 + r with |r| <= ln2 / 2, r kept as hi - lo.
    const int k = static_cast<int>(nearestInt(x * kInvLn2));
    const double fk = static_cast<double>(k);
    const double hi = x - fk * kLn2Hi;
    const double lo = fk * kLn2Lo;
    const double r = hi - lo;
    const double t = r * r;
    const double c = r - t * (kP1 + t * (kP2 + t * (kP3 + t * (kP4 + t * kP5))));
    const double y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi);
    if (k > 1023) return y * 2.0 * pow2(1023);
    if (k >= -1021) return y * pow2(k);
    return y * pow2(k + 1000) * 0x1p-1000;  // the result is subnormal
}

double sin(double x) {
    if (x != x) return x + x;
    if (absolute(x) >= kReductionLimit) return kNaN;
    if (absolute(x) <= kPiOver4) return sinKernel(x, 0.0);
    const Reduced r = reduceByPiOver2(x);
    switch (r.quadrant) {
        case 0:
            return sinKernel(r.hi, r.lo);
        case 1:
            return cosKernel(r.hi, r.lo);
        case 2:
            return -sinKernel(r.hi, r.lo);
        default:
            return -cosKernel(r.hi, r.lo);
    }
}

double cos(double x) {
    if (x != x) return x + x;
    if (absolute(x) >= kReductionLimit) return kNaN;
    if (absolute(x) <= kPiOver4) return cosKernel(x, 0.0);
    const Reduced r = reduceByPiOver2(x);
    switch (r.quadrant) {
        case 0:
            return cosKernel(r.hi, r.lo);
        case 1:
            return -sinKernel(r.hi, r.lo);
        case 2:
            return -cosKernel(r.hi, r.lo);
        default:
            return sinKernel(r.hi, r.lo);
    }
}

double atan2(double y, double x) {
    if (x != x || y != y) return x + y;
    const bool yNeg = signBit(y);
    const bool xNeg = signBit(x);
    const double ay = absolute(y);
    const double ax = absolute(x);
    if (y == 0.0) {
        if (!xNeg) return y;  // +-0
        return yNeg ? -kPi : kPi;
    }
    if (x == 0.0) return yNeg ? -kAtanHi[3] : kAtanHi[3];
    if (ax == kInf) {
        if (ay == kInf) {
            const double q = xNeg ? 3.0 * kAtanHi[1] : kAtanHi[1];
            return yNeg ? -q : q;
        }
        if (!xNeg) return yNeg ? -0.0 : 0.0;
        return yNeg ? -kPi : kPi;
    }
    if (ay == kInf) return yNeg ? -kAtanHi[3] : kAtanHi[3];
    double z;
    if (ay > 0x1p60 * ax)
        z = kAtanHi[3] + 0.5 * kPiLo;  // |y/x| beyond 2^60: pi/2
    else if (xNeg && ay < 0x1p-60 * ax)
        z = 0.0;  // |y/x| below 2^-60 with x < 0: the answer is pi
    else
        z = atanOfNonNegative(ay / ax);
    if (!xNeg) return yNeg ? -z : z;
    return yNeg ? (z - kPiLo) - kPi : kPi - (z - kPiLo);
}

}  // namespace brimvale::physics::det
