// World's overlap correction: pushes apart what a step left overlapping (bodies placed into each
// other, resting stacks off the cloth), with the resting friction that lets such a stack fall asleep.
#include <algorithm>

#include "engine/physics/world.h"

namespace brimvale::physics {

// Coulomb friction of a resting contact whose normal impulse was jn: without it a body pressed into a
// resting stack keeps the spin the floor gives it and never falls asleep. B null: immovable.
void World::restingFriction(Body& A, Body* B, const Vec3& n, double jn, const Material& other) {
    const Vec3 rA = n * -A.r;
    Vec3 u = A.v + cross(A.w, rA);
    double k = A.invM + A.r * A.r * A.invI;
    if (B) {
        const Vec3 rB = n * B->r;
        u -= B->v + cross(B->w, rB);
        k += B->invM + B->r * B->r * B->invI;
    }
    const Vec3 ut = u - n * dot(u, n);
    const double slip = length(ut);
    if (slip <= 0.0) return;
    const Vec3 p = ut * (-std::min(frictionOf(A.mat, other, slip) * jn, slip / k) / slip);
    auto apply = [](Body& b, const Vec3& imp, const Vec3& r) {
        Vec3 dv = imp * b.invM, dw = cross(r, imp) * b.invI;
        for (int i = 0; i < 3; ++i) {
            if (b.c.freezePosition[i]) dv[i] = 0.0;
            if (b.c.freezeRotation[i]) dw[i] = 0.0;
        }
        b.v += dv;
        b.w += dw;
        b.segValid = false;
    };
    apply(A, p, rA);
    if (B) apply(*B, p * -1.0, n * B->r);
}

// Pushes apart what the step left overlapping (placed bodies, resting stacks). Off the cloth the
// closing speed of such a pair goes too, so a resting stack settles and sleeps; a sleeping body is
// treated as immovable here so that a body coming to rest against it does not wake it.
void World::separateOverlaps() {
    std::sort(overlapPairs_.begin(), overlapPairs_.end());
    overlapPairs_.erase(std::unique(overlapPairs_.begin(), overlapPairs_.end()), overlapPairs_.end());
    auto mask = [](const Body& b, Vec3 v) {
        for (int i = 0; i < 3; ++i)
            if (b.c.freezePosition[i]) v[i] = 0.0;
        return v;
    };
    // Walls first, then the stack, a few rounds: a closing speed is passed one link per round.
    std::stable_partition(overlapPairs_.begin(), overlapPairs_.end(),
                          [](std::uint64_t k) { return (k & kStaticBit) != 0; });
    for (int round = 0; round < (overlapPairs_.empty() ? 0 : 32); ++round)
        for (std::uint64_t k : overlapPairs_) {
            const auto a = static_cast<std::uint32_t>((k >> 32) & 0x7FFFFFFFu);
            const auto o = static_cast<std::uint32_t>(k & 0xFFFFFFFFu);
            Body& A = bodies_[a];
            if ((k & kStaticBit) != 0) {
                Vec3 n;
                const double depth = A.r - shapeDistance(statics_[o].d.shape, A.p, n);
                if (depth <= 0.0) continue;
                A.p += mask(A, n * depth);
                const double vn = dot(A.v, n);
                if (!onCloth(A) && vn < 0.0) {
                    A.v = A.v - mask(A, n * vn);
                    A.segValid = false;
                    restingFriction(A, nullptr, n, -vn * A.m, statics_[o].d.material);
                }
                continue;
            }
            separatePair(A, bodies_[o]);
        }
    // A push may have moved a body into a sleeping one that no sweep of this step looked at: wake the
    // sleeper so that the next step separates them too.
    auto wakeSleepersUnder = [this](const Body& moved) {
        for (Body& other : bodies_) {
            if (!other.alive || !other.sleeping || &other == &moved) continue;
            if (length(other.p - moved.p) < other.r + moved.r - 1e-9) wake(other);
        }
    };
    for (std::uint64_t k : overlapPairs_) {
        wakeSleepersUnder(bodies_[(k >> 32) & 0x7FFFFFFFu]);
        if ((k & kStaticBit) == 0) wakeSleepersUnder(bodies_[k & 0xFFFFFFFFu]);
    }
}

void World::separatePair(Body& first, Body& second) {
    auto mask = [](const Body& b, Vec3 v) {
        for (int i = 0; i < 3; ++i)
            if (b.c.freezePosition[i]) v[i] = 0.0;
        return v;
    };
    const bool swap = first.sleeping;  // the sleeping one, if any, is B
    Body& A = swap ? second : first;
    Body& B = swap ? first : second;
    const Vec3 d = A.p - B.p;
    const double l = length(d);
    const double depth = A.r + B.r - l;
    if (depth <= 0.0) return;
    const Vec3 n = l > 0.0 ? d / l : Vec3{1.0, 0.0, 0.0};
    const double invB = B.sleeping ? 0.0 : B.invM;
    const double share = A.invM / (A.invM + invB);
    A.p += mask(A, n * (depth * share));
    B.p += mask(B, n * (-depth * (1.0 - share)));
    const double vn = dot(A.v - B.v, n);
    if ((!onCloth(A) || !onCloth(B)) && vn < 0.0) {
        const double j = -vn / (A.invM + invB);
        A.v += mask(A, n * (j * A.invM));
        B.v -= mask(B, n * (j * invB));
        A.segValid = false;
        B.segValid = false;
        restingFriction(A, B.sleeping ? nullptr : &B, n, j, B.mat);
    }
}

}  // namespace brimvale::physics
