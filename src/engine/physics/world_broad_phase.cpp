// World's broad phase: which bodies and solid statics each awake body can reach within a window.
//
// A body's reach is its radius plus a bound on its travel in the window; pairs whose reaches do not
// overlap, whose layers do not collide, or statics outside the body's safe sphere or bounds are
// skipped. What is left goes to the time of impact as candidates, in the order it must sweep them.
#include <algorithm>
#include <limits>

#include "engine/physics/world.h"

namespace brimvale::physics {

void World::invalidateSafeSpheres() {
    for (Body& b : bodies_) {
        b.safeRadius = -1.0;
        b.triggerSafeRadius = -1.0;
    }
}

void World::refreshStaticLists() {
    if (!staticsDirty_ && matrix_ == cachedMatrix_) return;
    solidStatics_.clear();
    triggerStatics_.clear();
    for (std::uint32_t s = 0; s < statics_.size(); ++s) {
        if (!statics_[s].alive) continue;
        (statics_[s].d.isTrigger ? triggerStatics_ : solidStatics_).push_back(s);
    }
    cachedMatrix_ = matrix_;
    staticsDirty_ = false;
    invalidateSafeSpheres();
}

// Can the body reach a solid static within its travel of this window? Answered from its safe sphere
// when it is still inside it, else by measuring the distance to every static again.
bool World::staticsWithinReach(Body& b) {
    if (b.safeRadius >= 0.0 && length(b.p - b.safeCentre) + b.travel < b.safeRadius) return false;
    double m = std::numeric_limits<double>::infinity();
    for (std::uint32_t s : solidStatics_) {
        const Static& S = statics_[s];
        if (!matrix_.collides(b.layer, S.d.layer)) continue;
        // The distance to the bounds is a lower bound of the distance to the shape: a cheap skip.
        double box2 = 0.0;
        for (int ax = 0; ax < 3; ++ax) {
            const double out = std::max({S.bounds.min[ax] - b.p[ax], b.p[ax] - S.bounds.max[ax], 0.0});
            box2 += out * out;
        }
        const double reach = m + b.r;
        if (box2 >= reach * reach) continue;
        Vec3 n;
        m = std::min(m, shapeDistance(S.d.shape, b.p, n) - b.r);
    }
    b.safeCentre = b.p;
    b.safeRadius = m;
    return b.travel >= m;
}

void World::findCandidates(double window, bool withPairs) {
    candidates_.clear();
    near_.clear();
    for (std::uint32_t j = 0; j < bodies_.size(); ++j) {
        Body& B = bodies_[j];
        if (!B.alive) continue;
        B.travel = isAwake_[j] ? length(B.v) * window + 0.5 * length(B.a) * window * window : 0.0;
        if (withPairs) near_.push_back({B.p.x, B.p.y, B.p.z, B.r + B.travel, j, B.layer, isAwake_[j] != 0});
    }
    for (std::uint32_t i : awake_) {
        Body& A = bodies_[i];
        const double ax = A.p.x, ay = A.p.y, az = A.p.z, ar = A.r + A.travel;
        for (const Near& nb : near_) {
            // Each pair of awake bodies once, from its smaller index.
            if (nb.index == i || (nb.awake && nb.index < i)) continue;
            const double dx = ax - nb.x, dy = ay - nb.y, dz = az - nb.z;
            const double reach = ar + nb.reach;
            if (dx * dx + dy * dy + dz * dz > reach * reach || !matrix_.collides(A.layer, nb.layer)) continue;
            candidates_.push_back({i, nb.index, false, nb.awake});
        }
        if (!staticsWithinReach(A)) continue;
        const double e = A.r + A.travel;
        for (std::uint32_t s : solidStatics_) {
            const Static& S = statics_[s];
            if (!matrix_.collides(A.layer, S.d.layer)) continue;
            const Aabb& bb = S.bounds;
            if (A.p.x + e < bb.min.x || A.p.x - e > bb.max.x || A.p.y + e < bb.min.y ||
                A.p.y - e > bb.max.y || A.p.z + e < bb.min.z || A.p.z - e > bb.max.z)
                continue;
            candidates_.push_back({i, s, true, false});
        }
    }
}

}  // namespace brimvale::physics
