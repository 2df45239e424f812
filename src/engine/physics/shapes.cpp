/*
 * Measures signed gaps from points to static shapes and turns them into times of first touch for
 * moving spheres. shapeDistance picks the formula by kind; shapeContains reads its sign, and
 * sweepSphereShape uses its gap and normal as value and slope of a Newton iteration. sweepSpheres
 * repeats that iteration on the relative path of two spheres.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <limits>

namespace brimvale::physics {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Gap at which a sweep counts as touching: far below any distance the game cares about, far above
// rounding of coordinates of a few units.
constexpr double kTouchTolerance = 1e-12;
constexpr int kMaxNewtonIterations = 80;

double boxDistance(const Shape& s, const Vec3& p, Vec3& normalOut) {
    const Vec3 local = rotateInverse(s.rotation, p - s.centre);
    Vec3 outside;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const double e = s.halfExtents[i];
        const double c = local[i];
        if (c > e) {
            outside[i] = c - e;
            inside = false;
        } else if (c < -e) {
            // Keeps its sign so the vector points away from the box: e = 0.5, c = -0.8 gives -0.3.
            // Axes within the extents add nothing.
            outside[i] = c + e;
            inside = false;
        }
    }
    if (!inside) {
        const double d = length(outside);
        normalOut = rotate(s.rotation, outside / d);
        return d;
    }
    // Inside: the nearest face decides.
    int best = 0;
    double bestDepth = kInf;
    for (int i = 0; i < 3; ++i) {
        const double depth = s.halfExtents[i] - std::abs(local[i]);
        // Strict, so a tie goes to the earlier axis: the centre of a cube yields local +X.
        if (depth < bestDepth) {
            bestDepth = depth;
            best = i;
        }
    }
    Vec3 n;
    n[best] = local[best] >= 0.0 ? 1.0 : -1.0;
    normalOut = rotate(s.rotation, n);
    return -bestDepth;
}

}  // namespace

Aabb shapeBounds(const Shape& s) {
    switch (s.kind) {
        case ShapeKind::Box: {
            Vec3 ext;
            // Summing the absolute world parts of the rotated half-axes gives the tightest bounds:
            // half extents 2 and 1 turned 45 degrees in X-Y reach (2 + 1) x 0.707 = 2.12.
            for (int i = 0; i < 3; ++i) {
                Vec3 axis;
                axis[i] = 1.0;
                const Vec3 w = rotate(s.rotation, axis) * s.halfExtents[i];
                ext.x += std::abs(w.x);
                ext.y += std::abs(w.y);
                ext.z += std::abs(w.z);
            }
            return {s.centre - ext, s.centre + ext};
        }
        case ShapeKind::Sphere: {
            const Vec3 ext{s.radius, s.radius, s.radius};
            return {s.centre - ext, s.centre + ext};
        }
        case ShapeKind::Plane: {
            Aabb b{{-kInf, -kInf, -kInf}, {kInf, kInf, kInf}};
            for (int i = 0; i < 3; ++i) {
                // Only an exactly axis-aligned normal bounds the half-space. With normal -Z and
                // offset -3 the solid is z >= 3, so min.z becomes 3.
                if (std::abs(s.normal[i]) == 1.0) {
                    if (s.normal[i] > 0.0)
                        b.max[i] = s.offset;
                    else
                        b.min[i] = -s.offset;
                }
            }
            return b;
        }
    }
    return {};
}

double shapeDistance(const Shape& s, const Vec3& p, Vec3& normalOut) {
    switch (s.kind) {
        case ShapeKind::Box:
            return boxDistance(s, p, normalOut);
        case ShapeKind::Sphere: {
            const Vec3 d = p - s.centre;
            const double l = length(d);
            normalOut = l > 0.0 ? d / l : Vec3{0.0, 0.0, -1.0};
            return l - s.radius;
        }
        case ShapeKind::Plane:
            normalOut = s.normal;
            return dot(s.normal, p) - s.offset;
    }
    return kInf;
}

bool shapeContains(const Shape& s, const Vec3& p) {
    Vec3 n;
    return shapeDistance(s, p, n) < 0.0;
}

bool sweepSphereShape(const Shape& s, const Vec3& p0, const Vec3& v, const Vec3& a, double r, double tMax,
                      double& tHit, bool& startsInside, double minApproach) {
    startsInside = false;
    double t = 0.0;
    for (int i = 0; i < kMaxNewtonIterations; ++i) {
        const Vec3 p = p0 + v * t + a * (0.5 * t * t);
        const Vec3 vel = v + a * t;
        Vec3 n;
        const double f = shapeDistance(s, p, n) - r;
        // The normal is the gradient of the distance, so this is the rate at which the gap
        // changes; negative means closing.
        const double df = dot(n, vel);
        if (f <= kTouchTolerance) {
            // Touching (or, at the start only, overlapping): a hit only while closing in.
            if (i == 0) startsInside = true;
            tHit = t;
            return i == 0 ? df < -minApproach : df < 0.0;
        }
        if (df >= 0.0) return false;  // moving away: the convex gap only grows from here
        // A gap of 3 closing at 2 moves t on by 1.5. Steps do not pass the touch, so one beyond
        // tMax rules a hit out.
        const double next = t - f / df;
        if (next > tMax) return false;
        // The step is lost in the rounding of t, so further rounds would not progress; the looser
        // 1e-10 accepts a gap that stalled just above the touch tolerance.
        if (next - t <= 1e-16 * (1.0 + t)) {
            tHit = t;  // converged onto a grazing touch
            return f <= 1e-10;
        }
        t = next;
    }
    // A grazing path only about halves the remaining error per round, so running out of rounds is
    // reported as a hit at the last t.
    tHit = t;
    return true;
}

bool sweepSpheres(const Vec3& d0, const Vec3& dv, const Vec3& da, double radiusSum, double tMax, double& tHit,
                  bool& startsInside, double minApproach) {
    startsInside = false;
    double t = 0.0;
    for (int i = 0; i < kMaxNewtonIterations; ++i) {
        const Vec3 d = d0 + dv * t + da * (0.5 * t * t);
        const Vec3 vel = dv + da * t;
        const double l = length(d);
        const double f = l - radiusSum;
        // Coincident centres have no direction; -1 stands for closing at unit speed, which makes a
        // hit at t = 0 when minApproach is below 1.
        const double df = l > 0.0 ? dot(d, vel) / l : -1.0;
        if (f <= kTouchTolerance) {
            if (i == 0) startsInside = true;
            tHit = t;
            return i == 0 ? df < -minApproach : df < 0.0;
        }
        if (df >= 0.0) return false;
        const double next = t - f / df;
        if (next > tMax) return false;
        if (next - t <= 1e-16 * (1.0 + t)) {
            tHit = t;
            return f <= 1e-10;
        }
        t = next;
    }
    tHit = t;
    return true;
}

}  // namespace brimvale::physics
