// The ranges brimvale-sim accepts for the numbers of its input (listed in docs/sim.md). Read by the
// request parser (sim_json.cpp) and by the physics test that shoots at the largest accepted speed.
// Plain constants, usable from any thread.
#pragma once

#include "engine/physics/standard_table.h"

namespace brimvale::sim::limits {

// Ball and shot speeds, units/s: 1000 units/s is 240 m/s, 24 times the strongest cue's full pull
// (41 units/s); nothing a cue can do comes near it.
constexpr double kMaxSpeed = 1000.0;
// The impulse that gives a still ball kMaxSpeed.
constexpr double kMaxImpulse = kMaxSpeed * physics::table::kBallMass;
// A ball's angular speed is capped at this (rad/s); more is refused rather than silently cut.
constexpr double kMaxAngularSpeed = physics::table::kMaxAngularVelocity;
// Shot direction, degrees either way from +X.
constexpr double kMaxDirection = 360.0;
// Physics step, seconds: from 10 kHz to 10 Hz.
constexpr double kMinStep = 1e-4;
constexpr double kMaxStep = 0.1;
// Simulated time before giving up on rest, seconds.
constexpr double kMaxTime = 3600.0;
// Steps between trajectory samples.
constexpr long long kMaxTrajectoryEvery = 1000000;

}  // namespace brimvale::sim::limits
