// One shot on the standard table, simulated to rest: pots, first contact, cushion contacts, timing.
// Called by brimvale-sim, the physics tests and the benchmark; single-threaded, one call per shot.
// A potted ball leaves the world in the step its centre crosses the pocket mouth.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/standard_table.h"

namespace brimvale::physics {

struct BallState {
    int number = 0;  // 0 the cue ball, 1..15 object balls
    Vec3 position;   // Z is taken as the table depth whatever is given
    Vec3 velocity;
    Vec3 angularVelocity;
};

struct ShotImpulse {
    Vec3 impulse;  // applied to the cue ball at `point` (the game's form of a shot)
    Vec3 point;
};

struct ShotOptions {
    double step = table::kFixedStep;
    int trajectoryEvery = 0;  // 0: no trajectory; N: a sample every N steps (and the first and last)
    double maxTime = 300.0;   // seconds of simulated time before giving up on rest
};

struct PotRecord {
    int ball = 0;
    int pocket = 0;
    double time = 0.0;
};

struct TrajectorySample {
    double time = 0.0;
    std::vector<std::pair<int, Vec3>> positions;  // balls still on the table
};

struct FinalBall {
    int number = 0;
    Vec3 position;  // where it came to rest, or where it left the table
    bool onTable = false;
};

// One event of a shot, in the order the table's components would see them: the cue ball meeting a
// ball, a ball meeting a cushion, a ball entering a pocket.
struct ShotEvent {
    enum class Kind { BallContact, Cushion, Pot };
    Kind kind = Kind::BallContact;
    int ball = 0;   // the ball that met something (for BallContact, the lower number of the pair)
    int other = 0;  // BallContact: the other ball; Pot: the pocket 1..6; Cushion: unused
    std::uint64_t step = 0;
};

struct ShotResult {
    std::vector<FinalBall> balls;
    std::vector<PotRecord> pots;
    std::optional<int> firstContact;            // number of the first ball the cue ball touched
    std::vector<std::pair<int, int>> cushions;  // (ball, cushion contacts) for every ball, by number
    double timeToRest = 0.0;
    std::uint64_t steps = 0;
    bool rested = false;  // false when maxTime ran out first
    std::vector<TrajectorySample> trajectory;
    std::uint64_t stateHash = 0;    // of the world when it came to rest
    std::vector<ShotEvent> events;  // every contact and pot, in step order (within a step: contacts first)
};

// Speed, direction (degrees from +X towards +Y) and tip offset (fractions of the radius: side, to the
// player's right as seen from the camera; height, towards top spin) turned into the game's form.
ShotImpulse shotFromSpeed(const Vec3& cuePosition, double speed, double directionDeg, double side,
                          double height);

ShotResult simulateShot(const std::vector<BallState>& balls, const ShotImpulse& shot,
                        const ShotOptions& options = {});

}  // namespace brimvale::physics
