// World queries (raycast, sphereCast, overlapSphere) and the state hash.
#include <cstring>

#include "engine/physics/world.h"

namespace brimvale::physics {

namespace {
// One bit per layer: mask 5 (binary 101) accepts layers 0 and 2. The layer must lie in 0 to 31,
// since a wider shift of a 32-bit value is undefined.
bool inMask(std::uint32_t mask, int layer) {
    return ((mask >> layer) & 1u) != 0;
}
}  // namespace

std::optional<RaycastHit> World::raycast(const Vec3& origin, const Vec3& direction, double maxDistance,
                                         std::uint32_t layerMask, QueryTriggers triggers) const {
    return sphereCast(origin, 0.0, direction, maxDistance, layerMask, triggers);
}

// Sweeps against bodies where they stand now, ignoring their velocity, and returns the nearest
// hit. The direction may have any length: it is normalized, so distances come out in world units.
std::optional<RaycastHit> World::sphereCast(const Vec3& origin, double radius, const Vec3& direction,
                                            double maxDistance, std::uint32_t layerMask,
                                            QueryTriggers triggers) const {
    const Vec3 dir = normalizedOrZero(direction);
    // The negated comparison turns away a NaN distance as well as a negative one.
    if (lengthSq(dir) == 0.0 || !(maxDistance >= 0.0)) return std::nullopt;
    std::optional<RaycastHit> best;
    double limit = maxDistance;
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
        const Body& b = bodies_[i];
        if (!b.alive || !inMask(layerMask, b.layer)) continue;
        double t;
        bool inside;
        // The radii are summed, so the cast sphere's centre is swept as a point. A hit flagged
        // inside is passed over, letting the cast go on to what lies beyond.
        if (!sweepSpheres(origin - b.p, dir, {}, b.r + radius, limit, t, inside) || inside) continue;
        // On equal distances the first found stays: lower index first, bodies before statics.
        if (best && t >= best->distance) continue;
        const Vec3 c = origin + dir * t;
        const Vec3 n = normalizedOrZero(c - b.p);
        // The point lies on the body's surface, while the distance is the centre's travel: radius
        // 1 cast at a radius 1 body 10 away gives distance 8, point at 9.
        best = RaycastHit{refOf(i), b.p + n * b.r, n, t};
        limit = t;
    }
    for (std::uint32_t s = 0; s < statics_.size(); ++s) {
        const Static& S = statics_[s];
        if (!S.alive || !inMask(layerMask, S.d.layer)) continue;
        if (S.d.isTrigger && triggers == QueryTriggers::Ignore) continue;
        double t;
        bool inside;
        if (!sweepSphereShape(S.d.shape, origin, dir, {}, radius, limit, t, inside) || inside) continue;
        if (best && t >= best->distance) continue;
        const Vec3 c = origin + dir * t;
        Vec3 n;
        // Measured again at the stopped centre, to get the normal and step back along it onto the
        // surface.
        const double dist = shapeDistance(S.d.shape, c, n);
        best = RaycastHit{refOfStatic(s), c - n * dist, n, t};
        limit = t;
    }
    return best;
}

std::vector<ColliderRef> World::overlapSphere(const Vec3& centre, double radius, std::uint32_t layerMask,
                                              QueryTriggers triggers) const {
    std::vector<ColliderRef> out;
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
        const Body& b = bodies_[i];
        if (!b.alive || !inMask(layerMask, b.layer)) continue;
        // Strict, so spheres that just touch are not reported.
        if (length(centre - b.p) < radius + b.r) out.push_back(refOf(i));
    }
    for (std::uint32_t s = 0; s < statics_.size(); ++s) {
        const Static& S = statics_[s];
        if (!S.alive || !inMask(layerMask, S.d.layer)) continue;
        if (S.d.isTrigger && triggers == QueryTriggers::Ignore) continue;
        Vec3 n;
        if (shapeDistance(S.d.shape, centre, n) < radius) out.push_back(refOfStatic(s));
    }
    return out;
}

// Folds in raw bytes in body order, so equality means bit-identical state: 0.0 and -0.0 differ.
std::uint64_t World::stateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    for (const Body& b : bodies_) {
        if (!b.alive) continue;
        // Packed doubles leave no padding bytes to disturb the hash.
        const double vals[] = {b.p.x, b.p.y, b.p.z, b.v.x, b.v.y, b.v.z, b.w.x,
                               b.w.y, b.w.z, b.q.w, b.q.x, b.q.y, b.q.z};
        mix(vals, sizeof vals);
        const unsigned char sl = b.sleeping ? 1 : 0;
        mix(&sl, 1);
    }
    return h;
}

}  // namespace brimvale::physics
