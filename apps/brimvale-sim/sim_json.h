// The JSON request and answer of brimvale-sim (format: docs/sim.md).
// Called by brimvale-sim's main; parsing never throws, it answers with a message naming the field.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/physics/shot_simulation.h"

namespace brimvale::sim {

struct Request {
    std::vector<physics::BallState> balls;
    physics::ShotImpulse shot;
    physics::ShotOptions options;
};

struct ParseError {
    std::string message;  // names the field, e.g. "balls[2].position: expected 2 or 3 numbers"
};

// Every number is checked against its range (sim_limits.h) before it is used.
std::variant<Request, ParseError> parseRequest(const std::string& text);
// Text from outside (a field name, a path) made safe for a one-line message: JSON escapes, ASCII.
std::string escapeForMessage(const std::string& raw);
std::string writeResult(const physics::ShotResult& r, bool pretty);

}  // namespace brimvale::sim
