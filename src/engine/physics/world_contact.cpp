// World's contact response: the impulses of a ball-ball and a ball-cushion impact, the start and end
// of contacts (their events), and handing a struck rack to the shared impact (world_impact.cpp).
//
// Ball-ball: restitution from the materials and Coulomb friction against the contact slip, capped at
// the no-slip impulse. Ball-cushion: the nose meets the ball above its equator, the impulse runs
// through the centre and the cloth takes its vertical part.
#include <algorithm>
#include <cmath>

#include "engine/physics/world.h"

namespace brimvale::physics {

namespace {

// Below this approach speed a body off the cloth does not bounce (resting contacts stay quiet).
constexpr double kBounceThreshold = 0.5;

}  // namespace

void World::respond(const Impact& hit) {
    if (hit.kind == ImpactKind::BodyStatic) {
        resolveStatic(hit.a, hit.b);
        return;
    }
    // Balls within reach of the impact share it; a lone pair takes the exact pairwise impact.
    cluster_.clear();
    if (!resolveCluster(hit.a, hit.b)) {
        resolveBodies(hit.a, hit.b);
        cluster_.assign({hit.b});
    }
    // Bodies the impact woke move from now on, within this step.
    for (std::uint32_t j : cluster_) {
        if (isAwake_[j]) continue;
        isAwake_[j] = 1;
        bodies_[j].stepStart = bodies_[j].p;
        awake_.insert(std::upper_bound(awake_.begin(), awake_.end(), j), j);
    }
}

void World::resolveBodies(std::uint32_t ia, std::uint32_t ib) {
    Body& A = bodies_[ia];
    Body& B = bodies_[ib];
    Vec3 n = normalizedOrZero(A.p - B.p);
    if (lengthSq(n) == 0.0) n = {1.0, 0.0, 0.0};
    const Vec3 relV = A.v - B.v;
    const double vn = dot(relV, n);
    const bool isNew = noteContact(bodyPairKey(ia, ib));
    if (vn < 0.0) {
        double e = bouncinessOf(A.mat, B.mat);
        if ((!onCloth(A) || !onCloth(B)) && -vn < kBounceThreshold) e = 0.0;
        const double jn = -(1.0 + e) * vn / (A.invM + B.invM);
        const Vec3 rA = n * -A.r;
        const Vec3 rB = n * B.r;
        const Vec3 u = A.v + cross(A.w, rA) - B.v - cross(B.w, rB);
        const Vec3 ut = u - n * dot(u, n);
        const double slip = length(ut);
        Vec3 p = n * jn;
        if (slip > 0.0) {
            const double k = A.invM + B.invM + A.r * A.r * A.invI + B.r * B.r * B.invI;
            const double mu = frictionOf(A.mat, B.mat, slip);
            p -= ut * (std::min(mu * jn, slip / k) / slip);
        }
        applyPairImpulse(A, B, rA, rB, p);
        A.segValid = false;
        B.segValid = false;
        capAngular(A);
        capAngular(B);
        if (isNew) contactEvents_.back().impulse = jn;
    }
    if (isNew) {
        ContactEvent& ev = contactEvents_.back();
        ev.a = refOf(ia);
        ev.b = refOf(ib);
        ev.point = A.p - n * A.r;
        ev.normal = n;
        ev.relativeVelocity = relV;
        ev.time = stepTime_;
    }
    // A resting contact must not restart the sleep timer of a body that is already awake.
    if (A.sleeping) wake(A);
    if (B.sleeping) wake(B);
}

void World::resolveStatic(std::uint32_t ib, std::uint32_t is) {
    Body& A = bodies_[ib];
    const Static& S = statics_[is];
    Vec3 n;
    shapeDistance(S.d.shape, A.p, n);
    double s = 0.0;
    Vec3 up;
    if (onCloth(A)) {
        up = clothNormal();
        const Vec3 nh = n - up * dot(n, up);
        if (lengthSq(nh) > 1e-18) {
            n = normalizedOrZero(nh);
            s = settings_.cloth.cushionContactSin;
        }
    }
    const double cs = std::sqrt(1.0 - s * s);
    const Vec3 relV = A.v;
    const double vPerp = -dot(A.v, n);
    const bool isNew = noteContact(staticPairKey(ib, is));
    if (vPerp > 0.0) {
        double e = bouncinessOf(A.mat, S.d.material);
        if (!onCloth(A) && vPerp < kBounceThreshold) e = 0.0;
        // The cushion nose meets the ball above its equator: the impulse runs through the centre
        // along d, tilted down into the cloth, and the cloth takes the vertical part.
        const Vec3 r = (n * -cs + up * s) * A.r;
        const Vec3 d = r / -A.r;
        const double pn = (1.0 + e) * A.m * vPerp * cs;
        const Vec3 u = A.v + cross(A.w, r);
        const Vec3 ut = u - d * dot(u, d);
        const double slip = length(ut);
        Vec3 j = d * pn;
        if (slip > 0.0) {
            const double k = A.invM + A.r * A.r * A.invI;
            const double mu = frictionOf(A.mat, S.d.material, slip);
            j -= ut * (std::min(mu * pn, slip / k) / slip);
        }
        Vec3 dv = j * A.invM, dw = cross(r, j) * A.invI;
        for (int i = 0; i < 3; ++i) {
            if (A.c.freezePosition[i]) dv[i] = 0.0;
            if (A.c.freezeRotation[i]) dw[i] = 0.0;
        }
        A.v += dv;
        A.w += dw;
        A.segValid = false;
        capAngular(A);
        if (isNew) contactEvents_.back().impulse = pn;
    }
    if (isNew) {
        ContactEvent& ev = contactEvents_.back();
        ev.a = refOf(ib);
        ev.b = refOfStatic(is);
        ev.point = A.p - n * A.r;
        ev.normal = n;
        ev.relativeVelocity = relV;
        ev.time = stepTime_;
    }
    if (A.sleeping) wake(A);
}

// Records that the pair touched in this step. When the pair was not touching in the previous step
// and has not touched yet in this one, a contact begins: an event is opened for the caller to fill.
bool World::noteContact(std::uint64_t key) {
    const bool before = std::binary_search(contacts_.begin(), contacts_.end(), key);
    const bool already = std::find(contactsNext_.begin(), contactsNext_.end(), key) != contactsNext_.end();
    contactsNext_.push_back(key);
    if (before || already) return false;
    contactEvents_.emplace_back();
    return true;
}

void World::finishContacts() {
    const double offset = settings_.contactOffset;
    for (std::uint64_t k : contacts_) {
        const auto a = static_cast<std::uint32_t>((k >> 32) & 0x7FFFFFFFu);
        const auto o = static_cast<std::uint32_t>(k & 0xFFFFFFFFu);
        const Body& A = bodies_[a];
        if ((k & kStaticBit) != 0) {
            const Static& S = statics_[o];
            Vec3 n;
            if (A.sleeping || shapeDistance(S.d.shape, A.p, n) - A.r <= offset) contactsNext_.push_back(k);
        } else {
            const Body& B = bodies_[o];
            if ((A.sleeping && B.sleeping) || length(A.p - B.p) - A.r - B.r <= offset)
                contactsNext_.push_back(k);
        }
    }
    std::sort(contactsNext_.begin(), contactsNext_.end());
    contactsNext_.erase(std::unique(contactsNext_.begin(), contactsNext_.end()), contactsNext_.end());
    contacts_.swap(contactsNext_);
    contactsNext_.clear();
}

}  // namespace brimvale::physics
