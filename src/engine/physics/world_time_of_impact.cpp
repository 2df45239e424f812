// World's time of impact: the earliest moment within a window at which a candidate of the broad phase
// touches, swept along the exact (constant-acceleration) paths of the segment.
//
// The sweeps approach each touch from outside (shapes.h), so the bodies are advanced to it touching
// and never overlapping. Pairs found already overlapping are noted for the overlap correction.
#include "engine/physics/world.h"

namespace brimvale::physics {

namespace {

// Touching bodies off the cloth that close in slower than this are left to the overlap correction:
// a stack resting under gravity would otherwise trade ever smaller impulses without end.
constexpr double kRestingSpeed = 0.02;

}  // namespace

World::Impact World::firstImpact(double window) {
    Impact first{ImpactKind::None, 0, 0, window};
    for (const Candidate& c : candidates_) {
        const Body& A = bodies_[c.a];
        double th = 0.0;
        bool inside = false;
        bool hit = false;
        if (c.isStatic) {
            const double rest = A.clothState == ClothState::Free ? kRestingSpeed : 0.0;
            hit =
                sweepSphereShape(statics_[c.other].d.shape, A.p, A.v, A.a, A.r, first.time, th, inside, rest);
            if (inside) overlapPairs_.push_back(staticPairKey(c.a, c.other));
        } else {
            // A sleeping body stands still whatever its last segment said.
            const Body& B = bodies_[c.other];
            const Vec3 aB = c.otherAwake ? B.a : Vec3{};
            const Vec3 vB = c.otherAwake ? B.v : Vec3{};
            const double rest = A.clothState == ClothState::Free || !onCloth(B) ? kRestingSpeed : 0.0;
            hit = sweepSpheres(A.p - B.p, A.v - vB, A.a - aB, A.r + B.r, first.time, th, inside, rest);
            if (inside) overlapPairs_.push_back(bodyPairKey(c.a, c.other));
        }
        // At equal times the first found wins; the first hit is taken even at the window's very end.
        if (hit && (th < first.time || first.kind == ImpactKind::None))
            first = {c.isStatic ? ImpactKind::BodyStatic : ImpactKind::BodyBody, c.a, c.other, th};
    }
    return first;
}

}  // namespace brimvale::physics
