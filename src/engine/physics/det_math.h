// Elementary functions of the physics that give the same bits on every compiler, processor and C
// library: exp, sin, cos and atan2 in plain double arithmetic (no library call, no fused multiply-add,
// no wider type). Called by the step, the shot simulation and the table set-up; pure, any thread.
// Every physics file that needs one of these calls it from here, never from <cmath> (sqrt excepted).
#pragma once

#include <cfloat>

// The physics promises one answer everywhere; a build that lets the compiler reorder or widen double
// arithmetic cannot keep that promise, so it does not compile.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "the physics library must be compiled without -ffast-math and its parts (reassociation, finite-only)"
#endif
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "the physics library needs double arithmetic evaluated in double (SSE2 or AArch64, not x87)"
#endif

namespace brimvale::physics::det {

// e^x, within 1 ulp over the whole double range; +inf above 709.78, 0 below -745.13, NaN for NaN.
double exp(double x);
// sin x and cos x, within 1 ulp for |x| < 1e5 (the physics passes angles of a few turns at most);
// beyond that still the same bits everywhere, with a larger error. NaN for NaN, infinite x and
// |x| >= 2^60.
double sin(double x);
double cos(double x);
// Angle of (x, y) in [-pi, pi], within 1 ulp of the correctly rounded value plus the rounding of y / x;
// signed zeros and infinities as IEEE 754 asks.
double atan2(double y, double x);

}  // namespace brimvale::physics::det
