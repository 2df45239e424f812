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
// Touching bodies off the cloth that close in slower than this are left to the overlap correction:
// a stack resting under gravity would otherwise trade ever smaller impulses without end.
constexpr double kRestingSpeed = 0.02;

enum ClothState { kStopped = 0, kRolling = 1, kSliding = 2, kFree = 3 };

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
    // Between changes the segment stays valid: the slip or rolling direction is fixed within it.
    if (b.segValid) return;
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
        b.segValid = true;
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
        b.segValid = b.clothState == kRolling;
        return;
    }
    b.w = n * wn;
    b.a = {};
    b.alpha = {};
    b.segEnd = kInf;
    b.clothState = kStopped;
    b.segValid = true;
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
        b.segValid = false;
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

void World::updateTriggers() {
    insideNext_.clear();
    for (std::uint64_t k : insideTriggers_) {
        Body& b = bodies_[k & 0xFFFFFFFFu];
        b.inTrigger = true;
        if (b.sleeping) insideNext_.push_back(k);
    }
    for (std::uint32_t i : awake_) {
        Body& b = bodies_[i];
        if (!b.alive) continue;
        const bool wasInside = b.inTrigger;
        b.inTrigger = false;
        if (!wasInside) {
            // Far from every volume, before and after the step: nothing to test.
            auto within = [&b](const Vec3& p) {
                return length(p - b.triggerSafeCentre) < b.triggerSafeRadius;
            };
            if (b.triggerSafeRadius >= 0.0 && within(b.stepStart) && within(b.p)) continue;
            double m = std::numeric_limits<double>::infinity();
            for (std::uint32_t s : triggerStatics_) {
                const Static& S = statics_[s];
                if (!matrix_.collides(b.layer, S.d.layer)) continue;
                Vec3 n;
                const double reach = S.d.triggerMode == TriggerMode::Centre ? 0.0 : b.r;
                m = std::min(m, shapeDistance(S.d.shape, b.p, n) - reach);
            }
            b.triggerSafeCentre = b.p;
            b.triggerSafeRadius = m;
            if (within(b.stepStart) && m > 0.0) continue;
        }
        for (std::uint32_t s : triggerStatics_) {
            const Static& S = statics_[s];
            if (!matrix_.collides(b.layer, S.d.layer)) continue;
            const double reach = S.d.triggerMode == TriggerMode::Centre ? 0.0 : b.r;
            const Aabb& bb = S.bounds;
            bool far = false;
            for (int ax = 0; ax < 3 && !far; ++ax) {
                const double lo = std::min(b.stepStart[ax], b.p[ax]) - reach;
                const double hi = std::max(b.stepStart[ax], b.p[ax]) + reach;
                far = hi < bb.min[ax] || lo > bb.max[ax];
            }
            const std::uint64_t key = (std::uint64_t{s} << 32) | i;
            const bool before =
                wasInside && std::binary_search(insideTriggers_.begin(), insideTriggers_.end(), key);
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
    for (std::uint64_t k : insideTriggers_) bodies_[k & 0xFFFFFFFFu].inTrigger = false;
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

void World::step(double dt) {
    assert(dt > 0.0 && "physics: the step must be positive");
    refreshStaticLists();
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
            near_.clear();
            for (std::uint32_t j = 0; j < nBodies; ++j) {
                Body& B = bodies_[j];
                if (!B.alive) continue;
                B.travel = isAwake[j] ? length(B.v) * window + 0.5 * length(B.a) * window * window : 0.0;
                near_.push_back({B.p.x, B.p.y, B.p.z, B.r + B.travel, j, B.layer, isAwake[j] != 0});
            }
            for (std::uint32_t i : awake_) {
                Body& A = bodies_[i];
                const double ax = A.p.x, ay = A.p.y, az = A.p.z, ar = A.r + A.travel;
                for (const Near& nb : near_) {
                    if (nb.index == i || (nb.awake && nb.index < i)) continue;
                    const double dx = ax - nb.x, dy = ay - nb.y, dz = az - nb.z;
                    const double reach = ar + nb.reach;
                    if (dx * dx + dy * dy + dz * dz > reach * reach || !matrix_.collides(A.layer, nb.layer))
                        continue;
                    const std::uint32_t j = nb.index;
                    const Body& B = bodies_[j];
                    double th;
                    bool inside;
                    const Vec3 aB = nb.awake ? B.a : Vec3{};
                    const Vec3 vB = nb.awake ? B.v : Vec3{};
                    const double rest = A.clothState == kFree || !onCloth(B) ? kRestingSpeed : 0.0;
                    const bool hit =
                        sweepSpheres(A.p - B.p, A.v - vB, A.a - aB, A.r + B.r, best, th, inside, rest);
                    if (inside) overlapPairs_.push_back(bodyPairKey(i, j));
                    if (hit && (th < best || kind == 0)) {
                        best = th;
                        kind = 1;
                        hitA = i;
                        hitB = j;
                    }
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
                    double th;
                    bool inside;
                    const double rest = A.clothState == kFree ? kRestingSpeed : 0.0;
                    const bool hit = sweepSphereShape(S.d.shape, A.p, A.v, A.a, A.r, best, th, inside, rest);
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
            // Balls within reach of the impact share it; a lone pair takes the exact pairwise impact.
            cluster_.clear();
            if (!resolveCluster(hitA, hitB)) {
                resolveBodies(hitA, hitB);
                cluster_.assign({hitB});
            }
            for (std::uint32_t j : cluster_) {
                if (isAwake[j]) continue;
                isAwake[j] = 1;
                bodies_[j].stepStart = bodies_[j].p;
                awake_.insert(std::upper_bound(awake_.begin(), awake_.end(), j), j);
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
