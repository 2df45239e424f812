// World's trigger volumes: after the step's motion, which bodies entered or left which volume, including
// a body that passed through one within the step. Enter and Exit always come in pairs.
#include <algorithm>
#include <limits>

#include "engine/physics/world.h"

namespace brimvale::physics {

namespace {

// Both ends of a path inside the sphere (a negative radius: not known).
bool pathInsideSphere(const Vec3& from, const Vec3& to, const Vec3& centre, double radius) {
    return radius >= 0.0 && length(from - centre) < radius && length(to - centre) < radius;
}

}  // namespace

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
        // Far from every volume, before and after the step: nothing to test.
        if (!wasInside && pathInsideSphere(b.stepStart, b.p, b.triggerSafeCentre, b.triggerSafeRadius))
            continue;
        if (!wasInside && measureTriggerClearance(b)) continue;
        updateBodyTriggers(i, wasInside);
    }
    for (std::uint64_t k : insideTriggers_) bodies_[k & 0xFFFFFFFFu].inTrigger = false;
    std::sort(insideNext_.begin(), insideNext_.end());
    insideTriggers_.swap(insideNext_);
}

// Measures the body's distance to every volume it can meet again, renewing its safe sphere around its
// new position. True when the step's path stayed outside every volume.
bool World::measureTriggerClearance(Body& b) {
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
    return length(b.stepStart - b.triggerSafeCentre) < m && m > 0.0;
}

// Enter and Exit events of one body against every volume, and the volumes it is inside now.
void World::updateBodyTriggers(std::uint32_t i, bool wasInside) {
    const Body& b = bodies_[i];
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
        if (now && !before) triggerEvents_.push_back({TriggerEvent::Kind::Enter, refOfStatic(s), refOf(i)});
        if (!now && before) triggerEvents_.push_back({TriggerEvent::Kind::Exit, refOfStatic(s), refOf(i)});
        if (now || before || far) continue;
        // Neither inside before nor after, but it may have passed through within the step.
        double t;
        bool inside;
        if (!sweepSphereShape(S.d.shape, b.stepStart, b.p - b.stepStart, {}, reach, 1.0, t, inside)) continue;
        triggerEvents_.push_back({TriggerEvent::Kind::Enter, refOfStatic(s), refOf(i)});
        triggerEvents_.push_back({TriggerEvent::Kind::Exit, refOfStatic(s), refOf(i)});
    }
}

}  // namespace brimvale::physics
