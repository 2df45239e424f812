// Value types of the physics world: handles, layers, materials, constraints, events and query results.
// Shared by World, its callers (the engine's physics components, brimvale-sim, tests) and the table data.
// Plain values; a handle stays safe to hold after its body is gone (isValid answers false).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/physics/det_math.h"
#include "engine/physics/vec3.h"

namespace brimvale::physics {

// A dynamic body (always a sphere) or a static collider (box, sphere, plane, trigger), addressed by
// slot index + generation so that a stale handle is recognised once the slot is reused.
struct BodyHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live body
    constexpr bool operator==(const BodyHandle&) const = default;
};
struct StaticHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const StaticHandle&) const = default;
};

// Either side of a contact, a trigger pair or a query hit.
struct ColliderRef {
    enum class Kind : std::uint8_t { None, Body, Static };
    Kind kind = Kind::None;
    BodyHandle body{};
    StaticHandle staticCollider{};
    std::uint64_t userValue = 0;  // set by the owner when the collider was added
    bool isTrigger = false;
};

constexpr int kLayerCount = 32;

// Which layer pairs collide. Symmetric; every pair collides until told otherwise.
class CollisionMatrix {
public:
    CollisionMatrix() { rows_.fill(0xFFFFFFFFu); }
    void setCollides(int a, int b, bool collides) {
        if (collides) {
            rows_[a] |= 1u << b;
            rows_[b] |= 1u << a;
        } else {
            rows_[a] &= ~(1u << b);
            rows_[b] &= ~(1u << a);
        }
    }
    bool collides(int a, int b) const { return (rows_[a] >> b) & 1u; }
    bool operator==(const CollisionMatrix&) const = default;

private:
    std::array<std::uint32_t, kLayerCount> rows_{};
};

// How two materials' values are combined in a contact. When the two differ, the one listed later wins
// (Maximum over Multiply over Minimum over Average).
enum class Combine : std::uint8_t { Average, Minimum, Multiply, Maximum };

// Friction and bounciness of a collider surface. Friction may fall with slip speed:
// mu(slip) = friction + slipFriction * exp(-slipFrictionDecay * slip), slip in world units per second.
struct Material {
    double friction = 0.2;
    double bounciness = 0.0;
    double slipFriction = 0.0;
    double slipFrictionDecay = 0.0;
    Combine frictionCombine = Combine::Average;
    Combine bounceCombine = Combine::Average;

    double frictionAt(double slip) const {
        return slipFriction == 0.0 ? friction : friction + slipFriction * det::exp(-slipFrictionDecay * slip);
    }
};

// The value two surfaces give a contact, by the stronger of their combine modes.
inline double combine(double a, double b, Combine ca, Combine cb) {
    switch (std::max(ca, cb)) {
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
inline double frictionOf(const Material& a, const Material& b, double slip) {
    return combine(a.frictionAt(slip), b.frictionAt(slip), a.frictionCombine, b.frictionCombine);
}
inline double bouncinessOf(const Material& a, const Material& b) {
    return combine(a.bounciness, b.bounciness, a.bounceCombine, b.bounceCombine);
}

// Per-axis freezes of a body, in world axes.
struct Constraints {
    bool freezePosition[3] = {false, false, false};
    bool freezeRotation[3] = {false, false, false};
    bool any() const {
        for (int i = 0; i < 3; ++i)
            if (freezePosition[i] || freezeRotation[i]) return true;
        return false;
    }
};

// A contact that began in the last step. a is a dynamic body; b is a body or a static collider.
// relativeVelocity is a's centre velocity minus b's just before the impulse; normal points from b to a.
struct ContactEvent {
    ColliderRef a;
    ColliderRef b;
    Vec3 point;
    Vec3 normal;
    Vec3 relativeVelocity;
    double impulse = 0.0;  // normal impulse magnitude of the first impact
    double time = 0.0;     // when it began, in seconds from the start of the step
};

struct TriggerEvent {
    enum class Kind : std::uint8_t { Enter, Exit };
    Kind kind = Kind::Enter;
    ColliderRef trigger;  // the static trigger volume
    ColliderRef other;    // the body that entered or left
};

struct RaycastHit {
    ColliderRef collider;
    Vec3 point;   // on the surface of the hit collider
    Vec3 normal;  // surface normal there, against the cast direction
    double distance = 0.0;
};

enum class QueryTriggers : std::uint8_t { Collide, Ignore };

// A trigger volume reports a body when the body's sphere overlaps it, or (pockets) only once the
// body's centre is inside it.
enum class TriggerMode : std::uint8_t { Overlap, Centre };

// The cloth a depth-frozen ball rolls on. normal points from the cloth towards the ball centres and is
// one of the world axes (the frozen one). Units follow the world's (lengths, seconds).
struct ClothSettings {
    bool enabled = false;
    int axis = 2;              // world axis of the normal
    double normalSign = -1.0;  // normal = normalSign * that axis
    double gravity = 9.81;     // magnitude, length per second squared
    double slidingFriction = 0.2;
    double rollingResistance = 0.01;
    double spinDecay = 10.9;          // rad/s^2 about the normal
    double cushionContactSin = 0.28;  // sine of the angle above the equator at which cushions touch
};

struct WorldSettings {
    Vec3 gravity{0.0, 0.0, 9.81};  // for bodies not held on the cloth
    ClothSettings cloth;
    double sleepLinearSpeed = 0.01;   // a body slower than this...
    double sleepAngularSpeed = 0.05;  // ...and turning slower than this...
    double sleepTime = 0.25;          // ...for this long falls asleep
    double contactOffset = 1e-5;      // gap under which resting shapes count as touching
    int maxEventsPerStep = 256;       // bound on collision work per step; the state stays valid past it
    // How long two balls stay in contact in an impact (pool balls: 200-300 us). Balls on the cloth
    // closer than the impact speed times this take one impact together, as a compliant cluster.
    double impactDuration = 2.5e-4;
    // Balls on the cloth nearer than this fraction of their radius take an impact together whatever
    // its speed: a rack laid with its rows a hair apart breaks as a touching rack does instead of
    // passing the hit down its two edges ball by ball.
    double rackGapRadii = 0.08;
};

}  // namespace brimvale::physics
