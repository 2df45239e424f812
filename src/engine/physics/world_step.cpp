// World::step: runs a step's phases from event to event, then settles, sleeps and reports.
//
// Within a step the world runs from one event to the next: the earliest of every ball's next change
// of cloth state (slide -> roll -> stop, world_cloth.cpp) and every time of impact found among the
// broad phase's candidates (world_broad_phase.cpp, world_time_of_impact.cpp). Every body advances
// exactly to that event, which is then answered (world_contact.cpp). Between events each ball's motion
// is exact (constant acceleration), so the step length changes nothing but where the caller looks.
#include <algorithm>
#include <cassert>

#include "engine/physics/world.h"

namespace brimvale::physics {

namespace {

// Bound on the events of one step, cushions included, in units of maxEventsPerStep.
constexpr int kCushionEventsFactor = 4;

}  // namespace

void World::step(double dt) {
    assert(dt > 0.0 && "physics: the step must be positive");
    startStep(dt);
    double t = 0.0;
    int events = 0;
    while (dt - t > 0.0) {
        const double remaining = dt - t;
        const double window = nextClothChange(remaining);
        // Past maxEventsPerStep a cluster of near-simultaneous ball contacts cannot loop: balls pass
        // each other for the rest of the step (the overlap correction parts any left inside another)
        // but still meet every cushion, at any speed. Past kCushionEventsFactor times that the rest of
        // the step is dropped: every body keeps its place and velocity, inside the cushions.
        if (events >= kCushionEventsFactor * settings_.maxEventsPerStep) break;
        findCandidates(window, events < settings_.maxEventsPerStep);
        const Impact hit = firstImpact(window);
        for (std::uint32_t i : awake_) advance(bodies_[i], hit.time);
        t += hit.time;
        stepTime_ = t;
        if (hit.kind == ImpactKind::None) {
            if (hit.time >= remaining) break;
            continue;
        }
        ++events;
        respond(hit);
    }
    lastStepEvents_ = events;
    endOfStep(dt);
    ++stepCount_;
}

void World::startStep(double dt) {
    refreshStaticLists();
    contactEvents_.clear();
    triggerEvents_.clear();
    overlapPairs_.clear();
    contactsNext_.clear();
    awake_.clear();
    isAwake_.assign(bodies_.size(), 0);
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
        Body& b = bodies_[i];
        if (!b.alive || b.sleeping) continue;
        awake_.push_back(i);
        isAwake_[i] = 1;
        b.stepStart = b.p;
        if (onCloth(b) || !b.gravity) continue;
        // Off the cloth gravity acts as a velocity change per step, so a resting contact cancels it
        // within the step and the body can come to rest.
        Vec3 g = settings_.gravity * dt;
        for (int ax = 0; ax < 3; ++ax)
            if (b.c.freezePosition[ax]) g[ax] = 0.0;
        b.v += g;
    }
}

void World::endOfStep(double dt) {
    separateOverlaps();
    updateSleep(dt);
    updateTriggers();
    finishContacts();
}

// A ball on the cloth sleeps in the step it comes to rest exactly; other bodies after sleepTime below
// the sleep speeds.
void World::updateSleep(double dt) {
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
        if (!(lengthSq(b.v) < lin2 && lengthSq(b.w) < ang2)) {
            b.sleepTimer = 0.0;
            continue;
        }
        b.sleepTimer += dt;
        if (b.sleepTimer < settings_.sleepTime) continue;
        b.v = {};
        b.w = {};
        b.sleeping = true;
        b.sleepTimer = 0.0;
    }
}

}  // namespace brimvale::physics
