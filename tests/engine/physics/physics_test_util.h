// Shared fixtures of the physics tests: an SI world with the published cloth parameters and
// standard balls, and small helpers to run it.
#pragma once

#include <cmath>
#include <numbers>

#include "engine/physics/world.h"

namespace brimvale::physics::testing {

constexpr double kR = 0.028575;  // m
constexpr double kM = 0.170;     // kg
constexpr double kG = 9.81;
constexpr double kDeg = std::numbers::pi / 180.0;
const Vec3 kUp{0.0, 0.0, -1.0};  // cloth normal: from the cloth towards the ball centres

inline WorldSettings siSettings(double slidingFriction = 0.2, double rollingResistance = 0.01) {
    WorldSettings s;
    s.gravity = {0.0, 0.0, kG};
    s.cloth.enabled = true;
    s.cloth.axis = 2;
    s.cloth.normalSign = -1.0;
    s.cloth.gravity = kG;
    s.cloth.slidingFriction = slidingFriction;
    s.cloth.rollingResistance = rollingResistance;
    s.cloth.spinDecay = 10.9;
    s.cloth.cushionContactSin = 0.28;
    return s;
}

inline Material siBallMaterial(double e = 0.95, bool friction = true) {
    Material m;
    m.bounciness = e;
    if (friction) {
        m.friction = 0.00995;
        m.slipFriction = 0.108;
        m.slipFrictionDecay = 1.088;
    } else {
        m.friction = 0.0;
    }
    return m;
}

inline BodyDesc siBall(Vec3 p, Vec3 v = {}, Vec3 w = {}, Material m = siBallMaterial()) {
    BodyDesc d;
    d.position = p;
    d.velocity = v;
    d.angularVelocity = w;
    d.radius = kR;
    d.mass = kM;
    d.maxAngularVelocity = 1e6;
    d.constraints.freezePosition[2] = true;
    d.material = m;
    return d;
}

// Angular velocity of a ball rolling without slip at velocity v.
inline Vec3 rollingSpin(Vec3 v, double r = kR) {
    return cross(kUp, v) / r;
}

inline double angleOf(Vec3 v) {
    return std::atan2(v.y, v.x);
}

inline double kineticEnergy(const World& w, BodyHandle h) {
    const double m = w.mass(h), r = w.radius(h);
    return 0.5 * m * lengthSq(w.velocity(h)) + 0.5 * 0.4 * m * r * r * lengthSq(w.angularVelocity(h));
}

template <class Pred>
int runUntil(World& w, double dt, int maxSteps, Pred done) {
    for (int i = 0; i < maxSteps; ++i) {
        if (done()) return i;
        w.step(dt);
    }
    return maxSteps;
}

}  // namespace brimvale::physics::testing
