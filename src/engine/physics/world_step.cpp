// World::step: the cloth model, swept collision in time order, contact responses, triggers and sleep.
//
// Within a step the world runs from one event to the next: the earliest of every ball's next change
// of cloth state (slide -> roll -> stop) and every time of impact. Between events each ball's motion
// is exact (constant acceleration), so the step length changes nothing but where the caller looks.
#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/physics/world.h"

namespace brimvale::physics {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Slip below this is rounding, not sliding: the ball rolls.
constexpr double kSlipEpsilon = 1e-12;
// Below this approach speed a body off the cloth does not bounce (resting contacts stay quiet).
constexpr double kBounceThreshold = 0.5;

enum ClothState { kStopped = 0, kRolling = 1, kSliding = 2, kFree = 3 };

double combine(double a, double b, Combine ca, Combine cb) {
    const Combine c = std::max(ca, cb);
    switch (c) {
        case Combine::Average:
            return 0.5 * (a + b);
        case Combine::Minimum:
            return std::min(a, b);
        case Combine::Multiply:
            return a * b;
        case Combine::Maximum:
            return std::max(a, b);
    }
    return a;
}

double frictionOf(const Material& a, const Material& b, double slip) {
    return combine(a.frictionAt(slip), b.frictionAt(slip), a.frictionCombine, b.frictionCombine);
}
double bouncinessOf(const Material& a, const Material& b) {
    return combine(a.bounciness, b.bounciness, a.bounceCombine, b.bounceCombine);
}

Vec3 axisVector(int axis, double sign) {
    Vec3 v;
    v[axis] = sign;
    return v;
}

constexpr std::uint64_t kStaticBit = 1ull << 63;
std::uint64_t bodyPairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}
std::uint64_t staticPairKey(std::uint32_t body, std::uint32_t s) {
    return kStaticBit | (std::uint64_t{body} << 32) | s;
}

}  // namespace

void World::computeSegment(Body& b) const {
    if (!onCloth(b)) {
        b.a = {};
        b.alpha = {};
        b.segEnd = kInf;
        b.clothState = kFree;
        return;
    }
    const ClothSettings& c = settings_.cloth;
    const Vec3 n = axisVector(c.axis, c.normalSign);
    const double wn = dot(b.w, n);
    const Vec3 u = b.v - cross(b.w, n) * b.r;
    const double slip = length(u);
    if (slip > kSlipEpsilon && c.slidingFriction > 0.0) {
        const Vec3 uh = u / slip;
        const double f = c.slidingFriction * c.gravity;
        b.a = uh * -f;
        b.alpha = cross(n, uh) * (2.5 * f / b.r);
        b.segEnd = 2.0 * slip / (7.0 * f);
        b.clothState = kSliding;
        return;
    }
    const double speed = length(b.v);
    if (speed > 0.0) {
        if (slip <= kSlipEpsilon) b.w = cross(n, b.v) / b.r + n * wn;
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
        b.clothState = slip <= kSlipEpsilon ? kRolling : kSliding;
        return;
    }
    b.w = n * wn;
    b.a = {};
    b.alpha = {};
    b.segEnd = kInf;
    b.clothState = kStopped;
}

void World::advance(Body& b, double dt) const {
    if (dt <= 0.0) return;
    if (b.clothState == kFree) {
        b.p += b.v * dt;
        b.q = integrate(b.q, b.w, dt);
        return;
    }
    const ClothSettings& c = settings_.cloth;
    const Vec3 n = axisVector(c.axis, c.normalSign);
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
        if (b.clothState == kSliding) {
            wPerp = cross(n, b.v) / b.r;
        } else if (b.clothState == kRolling) {
            b.v = {};
            wPerp = {};
        }
    } else if (b.clothState == kRolling) {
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
        Vec3 dvA = p * A.invM, dwA = cross(rA, p) * A.invI;
        Vec3 dvB = p * -B.invM, dwB = cross(rB, p) * -B.invI;
        for (int i = 0; i < 3; ++i) {
            if (A.c.freezePosition[i]) dvA[i] = 0.0;
            if (A.c.freezeRotation[i]) dwA[i] = 0.0;
            if (B.c.freezePosition[i]) dvB[i] = 0.0;
            if (B.c.freezeRotation[i]) dwB[i] = 0.0;
        }
        A.v += dvA;
        A.w += dwA;
        B.v += dvB;
        B.w += dwB;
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
        const ClothSettings& c = settings_.cloth;
        up = axisVector(c.axis, c.normalSign);
        const Vec3 nh = n - up * dot(n, up);
        if (lengthSq(nh) > 1e-18) {
            n = normalizedOrZero(nh);
            s = c.cushionContactSin;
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

void World::separateOverlaps() {
    for (std::uint64_t k : overlapPairs_) {
        const auto a = static_cast<std::uint32_t>((k >> 32) & 0x7FFFFFFFu);
        const auto o = static_cast<std::uint32_t>(k & 0xFFFFFFFFu);
        Body& A = bodies_[a];
        Vec3 push;
        if ((k & kStaticBit) != 0) {
            Vec3 n;
            const double depth = A.r - shapeDistance(statics_[o].d.shape, A.p, n);
            if (depth <= 0.0) continue;
            push = n * depth;
            for (int i = 0; i < 3; ++i)
                if (A.c.freezePosition[i]) push[i] = 0.0;
            A.p += push;
        } else {
            Body& B = bodies_[o];
            Vec3 d = A.p - B.p;
            const double l = length(d);
            const double depth = A.r + B.r - l;
            if (depth <= 0.0) continue;
            const Vec3 n = l > 0.0 ? d / l : Vec3{1.0, 0.0, 0.0};
            const double share = A.invM / (A.invM + B.invM);
            Vec3 pa = n * (depth * share), pb = n * (-depth * (1.0 - share));
            for (int i = 0; i < 3; ++i) {
                if (A.c.freezePosition[i]) pa[i] = 0.0;
                if (B.c.freezePosition[i]) pb[i] = 0.0;
            }
            A.p += pa;
            B.p += pb;
        }
    }
}

void World::updateTriggers() {
    insideNext_.clear();
    for (std::uint64_t k : insideTriggers_) {
        const Body& b = bodies_[k & 0xFFFFFFFFu];
        if (b.sleeping) insideNext_.push_back(k);
    }
    for (std::uint32_t i : awake_) {
        Body& b = bodies_[i];
        if (!b.alive) continue;
        for (std::uint32_t s = 0; s < statics_.size(); ++s) {
            const Static& S = statics_[s];
            if (!S.alive || !S.d.isTrigger || !matrix_.collides(b.layer, S.d.layer)) continue;
            const double reach = S.d.triggerMode == TriggerMode::Centre ? 0.0 : b.r;
            const Aabb& bb = S.bounds;
            bool far = false;
            for (int ax = 0; ax < 3 && !far; ++ax) {
                const double lo = std::min(b.stepStart[ax], b.p[ax]) - reach;
                const double hi = std::max(b.stepStart[ax], b.p[ax]) + reach;
                far = hi < bb.min[ax] || lo > bb.max[ax];
            }
            const std::uint64_t key = (std::uint64_t{s} << 32) | i;
            const bool before = std::binary_search(insideTriggers_.begin(), insideTriggers_.end(), key);
            if (far && !before) continue;
            Vec3 n;
            const bool now = !far && shapeDistance(S.d.shape, b.p, n) < reach;
            if (now) insideNext_.push_back(key);
            if (now && !before) {
                triggerEvents_.push_back({TriggerEvent::Kind::Enter, refOfStatic(s), refOf(i)});
            } else if (!now && before) {
                triggerEvents_.push_back({TriggerEvent::Kind::Exit, refOfStatic(s), refOf(i)});
            } else if (!now && !before && !far) {
                // Passed through within the step.
                double t;
                bool inside;
                if (sweepSphereShape(S.d.shape, b.stepStart, b.p - b.stepStart, {}, reach, 1.0, t, inside)) {
                    triggerEvents_.push_back({TriggerEvent::Kind::Enter, refOfStatic(s), refOf(i)});
                    triggerEvents_.push_back({TriggerEvent::Kind::Exit, refOfStatic(s), refOf(i)});
                }
            }
        }
    }
    std::sort(insideNext_.begin(), insideNext_.end());
    insideTriggers_.swap(insideNext_);
}

void World::endOfStep(double dt) {
    separateOverlaps();
    const double lin2 = settings_.sleepLinearSpeed * settings_.sleepLinearSpeed;
    const double ang2 = settings_.sleepAngularSpeed * settings_.sleepAngularSpeed;
    for (std::uint32_t i : awake_) {
        Body& b = bodies_[i];
        const bool cloth = onCloth(b);
        if (!cloth) {
            // On the cloth the cloth model is the drag; elsewhere the body's own drag acts.
            if (b.drag > 0.0) b.v *= std::max(0.0, 1.0 - b.drag * dt);
            if (b.angularDrag > 0.0) b.w *= std::max(0.0, 1.0 - b.angularDrag * dt);
        }
        capAngular(b);
        if (cloth && lengthSq(b.v) == 0.0 && lengthSq(b.w) == 0.0) {
            b.sleeping = true;
            b.sleepTimer = 0.0;
            continue;
        }
        if (lengthSq(b.v) < lin2 && lengthSq(b.w) < ang2) {
            b.sleepTimer += dt;
            if (b.sleepTimer >= settings_.sleepTime) {
                b.v = {};
                b.w = {};
                b.sleeping = true;
                b.sleepTimer = 0.0;
            }
        } else {
            b.sleepTimer = 0.0;
        }
    }
    updateTriggers();
    finishContacts();
}

void World::step(double dt) {
    assert(dt > 0.0 && "physics: the step must be positive");
    contactEvents_.clear();
    triggerEvents_.clear();
    overlapPairs_.clear();
    contactsNext_.clear();
    awake_.clear();
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
        Body& b = bodies_[i];
        if (!b.alive || b.sleeping) continue;
        awake_.push_back(i);
        b.stepStart = b.p;
        if (!onCloth(b) && b.gravity) {
            // Off the cloth gravity acts as a velocity change per step, so a resting contact cancels it
            // within the step and the body can come to rest.
            Vec3 g = settings_.gravity * dt;
            for (int ax = 0; ax < 3; ++ax)
                if (b.c.freezePosition[ax]) g[ax] = 0.0;
            b.v += g;
        }
    }

    double t = 0.0;
    int events = 0;
    const int maxEvents = settings_.maxEventsPerStep;
    const auto nStatics = static_cast<std::uint32_t>(statics_.size());
    const auto nBodies = static_cast<std::uint32_t>(bodies_.size());
    isAwake_.assign(nBodies, 0);
    std::vector<char>& isAwake = isAwake_;
    for (std::uint32_t i : awake_) isAwake[i] = 1;
    while (true) {
        const double rem = dt - t;
        if (rem <= 0.0) break;
        double best = rem;
        for (std::uint32_t i : awake_) {
            Body& b = bodies_[i];
            computeSegment(b);
            best = std::min(best, b.segEnd);
        }
        const double window = best;
        int kind = 0;  // 0 none, 1 body-body, 2 body-static
        std::uint32_t hitA = 0, hitB = 0;
        if (events < maxEvents) {
            for (std::uint32_t i : awake_) {
                const Body& A = bodies_[i];
                const double travelA = length(A.v) * window + 0.5 * length(A.a) * window * window;
                for (std::uint32_t j = 0; j < nBodies; ++j) {
                    if (j == i) continue;
                    const Body& B = bodies_[j];
                    if (!B.alive || (isAwake[j] && j < i) || !matrix_.collides(A.layer, B.layer)) continue;
                    const double travelB =
                        isAwake[j] ? length(B.v) * window + 0.5 * length(B.a) * window * window : 0.0;
                    const Vec3 d0 = A.p - B.p;
                    const double reach = A.r + B.r + travelA + travelB;
                    if (lengthSq(d0) > reach * reach) continue;
                    double th;
                    bool inside;
                    const Vec3 aB = isAwake[j] ? B.a : Vec3{};
                    const Vec3 vB = isAwake[j] ? B.v : Vec3{};
                    const bool hit = sweepSpheres(d0, A.v - vB, A.a - aB, A.r + B.r, best, th, inside);
                    if (inside) overlapPairs_.push_back(bodyPairKey(i, j));
                    if (hit && (th < best || kind == 0)) {
                        best = th;
                        kind = 1;
                        hitA = i;
                        hitB = j;
                    }
                }
                for (std::uint32_t s = 0; s < nStatics; ++s) {
                    const Static& S = statics_[s];
                    if (!S.alive || S.d.isTrigger || !matrix_.collides(A.layer, S.d.layer)) continue;
                    const double e = A.r + travelA;
                    const Aabb& bb = S.bounds;
                    if (A.p.x + e < bb.min.x || A.p.x - e > bb.max.x || A.p.y + e < bb.min.y ||
                        A.p.y - e > bb.max.y || A.p.z + e < bb.min.z || A.p.z - e > bb.max.z)
                        continue;
                    double th;
                    bool inside;
                    const bool hit = sweepSphereShape(S.d.shape, A.p, A.v, A.a, A.r, best, th, inside);
                    if (inside) overlapPairs_.push_back(staticPairKey(i, s));
                    if (hit && (th < best || kind == 0)) {
                        best = th;
                        kind = 2;
                        hitA = i;
                        hitB = s;
                    }
                }
            }
        }
        for (std::uint32_t i : awake_) advance(bodies_[i], best);
        t += best;
        stepTime_ = t;
        if (kind == 0) {
            if (best >= rem) break;
            continue;
        }
        ++events;
        if (kind == 1) {
            const bool wasAsleep = !isAwake[hitB];
            resolveBodies(hitA, hitB);
            if (wasAsleep) {
                isAwake[hitB] = 1;
                bodies_[hitB].stepStart = bodies_[hitB].p;
                awake_.insert(std::upper_bound(awake_.begin(), awake_.end(), hitB), hitB);
            }
        } else {
            resolveStatic(hitA, hitB);
        }
    }
    lastStepEvents_ = events;
    endOfStep(dt);
    ++stepCount_;
}

}  // namespace brimvale::physics
