// World's cloth motion: the segments of a ball on the cloth (slide -> roll -> stop, spin about the
// normal decaying throughout) and the exact advance of every body along its segment.
//
// Between two changes of cloth state a ball's acceleration is constant, so advancing to any time
// inside the segment is exact; the step stops at each change (nextClothChange) and starts a new one.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/world.h"

namespace brimvale::physics {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Slip below this is rounding, not sliding: the ball rolls.
constexpr double kSlipEpsilon = 1e-12;

}  // namespace

double World::nextClothChange(double remaining) {
    double earliest = remaining;
    for (std::uint32_t i : awake_) {
        Body& b = bodies_[i];
        computeSegment(b);
        earliest = std::min(earliest, b.segEnd);
    }
    return earliest;
}

void World::computeSegment(Body& b) const {
    // Between changes the segment stays valid: the slip or rolling direction is fixed within it.
    if (b.segValid) return;
    if (!onCloth(b)) {
        b.a = {};
        b.alpha = {};
        b.segEnd = kInf;
        b.clothState = ClothState::Free;
        return;
    }
    const ClothSettings& c = settings_.cloth;
    const Vec3 n = clothNormal();
    const double wn = dot(b.w, n);
    const Vec3 u = b.v - cross(b.w, n) * b.r;
    const double slip = length(u);
    if (slip > kSlipEpsilon && c.slidingFriction > 0.0) {
        const Vec3 uh = u / slip;
        const double f = c.slidingFriction * c.gravity;
        b.a = uh * -f;
        b.alpha = cross(n, uh) * (2.5 * f / b.r);
        b.segEnd = 2.0 * slip / (7.0 * f);
        b.clothState = ClothState::Sliding;
        b.segValid = true;
        return;
    }
    const double speed = length(b.v);
    if (!(speed > 0.0)) {
        b.w = n * wn;
        b.a = {};
        b.alpha = {};
        b.segEnd = kInf;
        b.clothState = ClothState::Stopped;
        b.segValid = true;
        return;
    }
    const bool rolls = slip <= kSlipEpsilon;
    if (rolls) b.w = cross(n, b.v) / b.r + n * wn;
    const double f = c.rollingResistance * c.gravity;
    if (f > 0.0) {
        b.a = b.v * (-f / speed);
        b.alpha = cross(n, b.a) / b.r;
        b.segEnd = speed / f;
    } else {
        b.a = {};
        b.alpha = {};
        b.segEnd = kInf;
    }
    // Without sliding friction a slipping ball keeps its slip: its segment is re-derived every window.
    b.clothState = rolls ? ClothState::Rolling : ClothState::Sliding;
    b.segValid = rolls;
}

void World::advance(Body& b, double dt) const {
    if (dt <= 0.0) return;
    if (b.clothState == ClothState::Free) {
        b.p += b.v * dt;
        b.q = integrate(b.q, b.w, dt);
        return;
    }
    const ClothSettings& c = settings_.cloth;
    const Vec3 n = clothNormal();
    const bool transition = dt >= b.segEnd;
    b.p += b.v * dt + b.a * (0.5 * dt * dt);
    b.v += b.a * dt;
    double wn = dot(b.w, n);
    Vec3 wPerp = b.w - n * wn + b.alpha * dt;
    b.q = integrate(b.q, b.w + b.alpha * (0.5 * dt), dt);
    const double decay = c.spinDecay * dt;
    wn = wn > decay ? wn - decay : (wn < -decay ? wn + decay : 0.0);
    b.segEnd -= dt;
    if (transition) {
        b.segValid = false;
        if (b.clothState == ClothState::Sliding) {
            wPerp = cross(n, b.v) / b.r;
        } else if (b.clothState == ClothState::Rolling) {
            b.v = {};
            wPerp = {};
        }
    } else if (b.clothState == ClothState::Rolling) {
        wPerp = cross(n, b.v) / b.r;
    }
    b.v[c.axis] = 0.0;
    b.w = wPerp + n * wn;
    for (int i = 0; i < 3; ++i) {
        if (b.c.freezeRotation[i]) b.w[i] = 0.0;
        if (std::abs(b.v[i]) < 1e-300) b.v[i] = 0.0;  // no denormal residue
    }
    capAngular(b);
}

}  // namespace brimvale::physics
