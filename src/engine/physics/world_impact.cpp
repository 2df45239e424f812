// World::resolveCluster: one impact shared by a cluster of touching or nearly touching balls (a rack).
//
// A ball-ball impact lasts about impactDuration. Balls on the cloth whose gaps are smaller than the
// impact speed times that duration are squeezed while the first contact is still loaded, so the
// hard-sphere sequence of pairwise events does not describe them: it sends the whole impulse along
// the first line of centres it meets (the edges of a rack) and throws the front ball back. Here the
// cluster's contacts are Hertzian springs (force k d^1.5, unloading at e^2 of it so that a lone pair
// leaves with restitution e), integrated over the impact with the positions held (the balls move a
// small fraction of a radius meanwhile), each gap closing before its spring loads. A rack laid by hand
// has its rows a hair apart (the game lays them 1.8 radii apart, not the touching sqrt(3)); its balls
// join the impact and their gaps are narrowed, so it breaks as a tight rack does. The impulse then
// travels through the contact network as it does through real balls: along a straight chain almost
// wholly to the last ball, across a rack to every ball behind the struck one. Friction and spin
// follow from each contact's total normal impulse, as in a pairwise impact.
#include <algorithm>
#include <cmath>

#include "engine/physics/world.h"

namespace brimvale::physics {

namespace {

// Contact duration of a Hertzian impact over its peak compression divided by the approach speed.
constexpr double kHertzDurationFactor = 2.9432;
// Sub-steps per contact duration of the triggering impact.
constexpr double kSubStepsPerImpact = 48.0;
// Bound on the integration of one impact (a rack's impulse crosses it in a few durations).
constexpr int kMaxSubSteps = 4000;
// Gaps up to this count as touching (the sweeps report a hit at once below 1e-12).
constexpr double kTouchGap = 1e-9;
// The widest gap a shared impact works with, as a fraction of the distance the impact closes. The
// compliant impact spreads a rack whose gaps close early in the impact; gaps that close late in it
// (or after it) split it into a sequence of hard hits again, which sends the hit down the rack's
// two edges and leaves its inside in place.
constexpr double kWidestSharedGap = 0.14;

}  // namespace

// Returns false (nothing changed) when only the pair itself takes part: the pairwise impact is exact.
bool World::resolveCluster(std::uint32_t ia, std::uint32_t ib) {
    Body& A0 = bodies_[ia];
    Body& B0 = bodies_[ib];
    if (!onCloth(A0) || !onCloth(B0) || settings_.impactDuration <= 0.0) return false;
    Vec3 n0 = normalizedOrZero(A0.p - B0.p);
    const double v0 = -dot(A0.v - B0.v, n0);
    if (!(v0 > 0.0)) return false;
    const double tau = settings_.impactDuration;
    // Balls this near share the impact: the gaps it closes, and the hair gaps of a laid rack.
    const double hair = std::max(0.0, settings_.rackGapRadii) * 0.5 * (A0.r + B0.r);
    const double reach = std::max(v0 * tau, hair);
    // Inside the shared impact no gap is wider than this: the balls of a rack take the hit together
    // however evenly they were laid.
    const double widestGap = kWidestSharedGap * v0 * tau;
    cluster_.clear();
    cluster_.push_back(ia);
    cluster_.push_back(ib);
    for (std::size_t k = 0; k < cluster_.size(); ++k) {
        const Body& C = bodies_[cluster_[k]];
        for (std::uint32_t j = 0; j < bodies_.size(); ++j) {
            const Body& D = bodies_[j];
            if (!D.alive || !onCloth(D) || !matrix_.collides(C.layer, D.layer)) continue;
            if (std::find(cluster_.begin(), cluster_.end(), j) != cluster_.end()) continue;
            if (length(C.p - D.p) - C.r - D.r <= reach + 1e-9) cluster_.push_back(j);
        }
    }
    if (cluster_.size() < 3) return false;
    std::sort(cluster_.begin(), cluster_.end());

    // Stiffness from the triggering pair: its Hertzian impact lasts impactDuration.
    const double mStar = 1.0 / (A0.invM + B0.invM);
    const double peak = tau * v0 / kHertzDurationFactor;
    const double stiffness = 1.25 * mStar * v0 * v0 / (peak * peak * std::sqrt(peak));

    clusterPairs_.clear();
    for (std::size_t x = 0; x < cluster_.size(); ++x)
        for (std::size_t y = x + 1; y < cluster_.size(); ++y) {
            const std::uint32_t a = cluster_[x], b = cluster_[y];
            const Body& A = bodies_[a];
            const Body& B = bodies_[b];
            if (!matrix_.collides(A.layer, B.layer)) continue;
            const Vec3 d = A.p - B.p;
            const double l = length(d);
            const double gap = l - A.r - B.r;
            if (gap > reach + 1e-9) continue;
            const Vec3 n = l > 0.0 ? d / l : Vec3{1.0, 0.0, 0.0};
            const Vec3 relV = A.v - B.v;
            const double e = bouncinessOf(A.mat, B.mat);
            // Gaps the sweeps take for touching start touching: the positions do not change here, so
            // such a pair must leave the impact separating or it would be met again at once.
            const bool touching = gap <= kTouchGap;
            const double depth = touching ? 0.0 : -std::min(gap, widestGap);
            clusterPairs_.push_back({a, b, n, depth, -dot(relV, n), 0.0, relV, e, touching});
        }

    const double h = tau / kSubStepsPerImpact;
    for (int stepNo = 0; stepNo < kMaxSubSteps; ++stepNo) {
        bool busy = false;
        for (ClusterContact& c : clusterPairs_) {
            if (c.depth <= 0.0) continue;
            const double load = c.rate > 0.0 ? 1.0 : c.e * c.e;
            const double j = load * stiffness * c.depth * std::sqrt(c.depth) * h;
            Body& A = bodies_[c.a];
            Body& B = bodies_[c.b];
            A.v += c.n * (j * A.invM);
            B.v -= c.n * (j * B.invM);
            c.impulse += j;
        }
        for (ClusterContact& c : clusterPairs_) {
            c.rate = -dot(bodies_[c.a].v - bodies_[c.b].v, c.n);
            c.depth += c.rate * h;
            // Loaded, closing on a gap it reaches within one more impact duration, or touching and
            // still closing.
            if (c.depth > 0.0 || (c.rate > 0.0 && (c.touching || c.depth + c.rate * tau > 0.0))) busy = true;
        }
        if (!busy) break;
    }

    for (ClusterContact& c : clusterPairs_) {
        if (c.impulse <= 0.0) continue;
        Body& A = bodies_[c.a];
        Body& B = bodies_[c.b];
        A.segValid = false;
        B.segValid = false;
        clusterFriction(c.a, c.b, c.n, c.impulse);
        const bool isNew = noteContact(bodyPairKey(c.a, c.b));
        if (isNew) {
            ContactEvent& ev = contactEvents_.back();
            ev.a = refOf(c.a);
            ev.b = refOf(c.b);
            ev.point = A.p - c.n * A.r;
            ev.normal = c.n;
            ev.relativeVelocity = c.relV;
            ev.impulse = c.impulse;
            ev.time = stepTime_;
        }
    }
    // Past the bound on the integration a touching pair may still close: it takes a pairwise impact.
    for (const ClusterContact& c : clusterPairs_)
        if (c.touching && -dot(bodies_[c.a].v - bodies_[c.b].v, c.n) > 0.0) resolveBodies(c.a, c.b);
    for (std::uint32_t i : cluster_) {
        Body& b = bodies_[i];
        for (int ax = 0; ax < 3; ++ax)
            if (b.c.freezePosition[ax]) b.v[ax] = 0.0;
        capAngular(b);
        if (b.sleeping) wake(b);
    }
    return true;
}

// Coulomb friction of one contact of a cluster against its slip, capped at the no-slip impulse, with
// the spin it passes: the tangential half of a pairwise impact, for the normal impulse jn.
void World::clusterFriction(std::uint32_t ia, std::uint32_t ib, const Vec3& n, double jn) {
    Body& A = bodies_[ia];
    Body& B = bodies_[ib];
    const Vec3 rA = n * -A.r;
    const Vec3 rB = n * B.r;
    const Vec3 u = A.v + cross(A.w, rA) - B.v - cross(B.w, rB);
    const Vec3 ut = u - n * dot(u, n);
    const double slip = length(ut);
    if (!(slip > 0.0)) return;
    const double k = A.invM + B.invM + A.r * A.r * A.invI + B.r * B.r * B.invI;
    const double mu = frictionOf(A.mat, B.mat, slip);
    const Vec3 p = ut * -(std::min(mu * jn, slip / k) / slip);
    applyPairImpulse(A, B, rA, rB, p);
}

}  // namespace brimvale::physics
