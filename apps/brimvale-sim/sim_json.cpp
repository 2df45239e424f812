/*
 * Turns JSON text into a range-checked simulation request, and a shot's result back into JSON.
 * Parsing goes in a fixed order: unknown top-level keys, the options, the balls, then the shot,
 * and the first failure ends it with a message that starts with the field's path. The shot has to
 * come after the balls because it is placed relative to the cue ball position already stored in
 * the request. Optional fields that are absent leave the defaults of the request's types in place.
 */
#include "sim_json.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "sim_limits.h"

namespace brimvale::sim {

namespace {

using nlohmann::json;
using physics::Vec3;
namespace table = physics::table;

// As std::optional<Fail>, a value means failure and empty means success, the reverse of the number
// helpers, where empty means the input was refused.
struct Fail {
    std::string message;
};

std::optional<double> number(const json& j) {
    if (!j.is_number()) return std::nullopt;
    const double v = j.get<double>();
    // NaN makes the comparisons false, so a test such as v < lo || v > hi would let it pass;
    // refusing it here lets callers compare plainly.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> numberIn(const json& j, double lo, double hi) {
    const auto v = number(j);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

// A whole number in [lo, hi], judged before any conversion so that a large one cannot wrap into range.
std::optional<long long> integerIn(const json& j, long long lo, long long hi) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        // The test on hi comes first because a negative hi cast to unsigned would become a huge
        // bound. Once u is at most hi the cast to long long cannot overflow; cast earlier,
        // 18446744073709551615 would turn into -1.
        if (hi < 0 || u > static_cast<std::uint64_t>(hi) || static_cast<long long>(u) < lo)
            return std::nullopt;
        return static_cast<long long>(u);
    }
    // Parsed non-negative integers were handled above, so negative ones get this far; 3.0 is
    // stored as a floating-point number and is refused even though it is whole.
    if (!j.is_number_integer()) return std::nullopt;
    const auto v = j.get<std::int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// Shortest decimal form of a limit for the messages: 1000, 0.0001.
std::string shown(double v) {
    std::ostringstream ss;
    ss << v;
    return ss.str();
}

double lengthXY(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A vector of `minLen`..3 finite numbers; missing components are zero.
std::optional<Vec3> vector(const json& j, std::size_t minLen, std::string& why) {
    // With minLen 2, [1, 2] becomes (1, 2, 0) and [1] is refused.
    if (!j.is_array() || j.size() < minLen || j.size() > 3) {
        why = minLen == 3 ? "expected 3 numbers" : "expected " + std::to_string(minLen) + " or 3 numbers";
        return std::nullopt;
    }
    Vec3 v;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto n = number(j[i]);
        if (!n) {
            why = "component " + std::to_string(i) + " is not a finite number";
            return std::nullopt;
        }
        v[static_cast<int>(i)] = *n;
    }
    return v;
}

// obj must already be known to be an object, since key() throws on array iterators. The json type
// keeps keys sorted, so of several unknown fields the first in that order is named.
std::optional<Fail> unknownKeys(const json& obj, const std::string& where,
                                std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) return Fail{where + escapeForMessage(it.key()) + ": unknown field"};
    }
    return std::nullopt;
}

std::optional<Fail> parseBalls(const json& root, Request& req) {
    if (!root.contains("balls")) return Fail{"balls: missing"};
    const json& balls = root["balls"];
    if (!balls.is_array() || balls.empty() || balls.size() > 16)
        return Fail{"balls: expected an array of 1 to 16 balls"};
    std::set<int> seen;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const std::string at = "balls[" + std::to_string(i) + "]";
        const json& b = balls[i];
        if (!b.is_object()) return Fail{at + ": expected an object"};
        if (auto f = unknownKeys(b, at + ".", {"number", "position", "velocity", "angularVelocity"}))
            return f;
        if (!b.contains("number")) return Fail{at + ".number: missing"};
        const auto num = integerIn(b["number"], 0, 15);
        if (!num) return Fail{at + ".number: expected a whole number from 0 (the cue ball) to 15"};
        const int n = static_cast<int>(*num);
        if (!seen.insert(n).second) return Fail{at + ".number: ball " + std::to_string(n) + " appears twice"};
        physics::BallState s;
        s.number = n;
        std::string why;
        if (!b.contains("position")) return Fail{at + ".position: missing"};
        const auto p = vector(b["position"], 2, why);
        if (!p) return Fail{at + ".position: " + why};
        // A third component must be a finite number but is then replaced: [1, 2, 9] lands at z =
        // kBallDepth, so the centres of all balls lie in one plane.
        s.position = {p->x, p->y, table::kBallDepth};
        if (!table::insideCushions(s.position, 0.0) || s.position.x < table::kCueMinX - 1e-9 ||
            s.position.x > table::kCueMaxX + 1e-9 || s.position.y < table::kCueMinY - 1e-9 ||
            s.position.y > table::kCueMaxY + 1e-9)
            return Fail{at + ".position: outside the playing area (x " + std::to_string(table::kCueMinX) +
                        " to " + std::to_string(table::kCueMaxX) + ", y " + std::to_string(table::kCueMinY) +
                        " to " + std::to_string(table::kCueMaxY) + ")"};
        if (b.contains("velocity")) {
            const auto v = vector(b["velocity"], 2, why);
            if (!v) return Fail{at + ".velocity: " + why};
            // Only motion in the table plane counts: [3, 4, 100] is stored as (3, 4, 0) and
            // measured as 5 units/s.
            s.velocity = {v->x, v->y, 0.0};
            if (lengthXY(s.velocity) > limits::kMaxSpeed)
                return Fail{at + ".velocity: faster than " + shown(limits::kMaxSpeed) + " units/s"};
        }
        if (b.contains("angularVelocity")) {
            const auto w = vector(b["angularVelocity"], 3, why);
            if (!w) return Fail{at + ".angularVelocity: " + why};
            if (physics::length(*w) > limits::kMaxAngularSpeed)
                return Fail{at + ".angularVelocity: faster than " + shown(limits::kMaxAngularSpeed) +
                            " rad/s (the ball's maximum angular speed)"};
            s.angularVelocity = *w;
        }
        // A new ball is compared with those accepted before it and appended afterwards, so each
        // pair is tested once and no ball meets itself. The 1e-9 slack lets balls that touch
        // exactly pass despite rounding.
        for (std::size_t k = 0; k < req.balls.size(); ++k) {
            if (physics::length(req.balls[k].position - s.position) < 2 * table::kBallRadius - 1e-9)
                return Fail{at + ".position: overlaps ball " + std::to_string(req.balls[k].number) +
                            " (centres must be at least " + std::to_string(2 * table::kBallRadius) +
                            " apart)"};
        }
        req.balls.push_back(s);
    }
    // parseShot relies on this check: it searches for ball 0 and has no failure path of its own
    // for a missing one.
    if (!seen.contains(0)) return Fail{"balls: the cue ball (number 0) is missing"};
    return std::nullopt;
}

// Accepts two forms, chosen by which key is present, with impulse looked at first. Mixing them
// fails: given both impulse and speed, the first branch reports speed as an unknown field.
std::optional<Fail> parseShot(const json& root, Request& req) {
    if (!root.contains("shot")) return Fail{"shot: missing"};
    const json& s = root["shot"];
    if (!s.is_object()) return Fail{"shot: expected an object"};
    Vec3 cue;
    for (const auto& b : req.balls)
        if (b.number == 0) cue = b.position;
    std::string why;
    if (s.contains("impulse")) {
        if (auto f = unknownKeys(s, "shot.", {"impulse", "point"})) return f;
        const auto j = vector(s["impulse"], 3, why);
        if (!j) return Fail{"shot.impulse: " + why};
        if (physics::length(*j) > limits::kMaxImpulse)
            return Fail{"shot.impulse: larger than " + shown(limits::kMaxImpulse) + " (a speed of " +
                        shown(limits::kMaxSpeed) + " units/s)"};
        if (!s.contains("point"))
            return Fail{"shot.point: missing (the world point the impulse is applied at)"};
        const auto p = vector(s["point"], 3, why);
        if (!p) return Fail{"shot.point: " + why};
        // The subtraction turns the world point into an offset from the centre, whose z is
        // kBallDepth whatever the position field said; a point exactly one radius away is
        // accepted.
        if (physics::length(*p - cue) > table::kBallRadius)
            return Fail{"shot.point: must lie within one ball radius of the cue ball's centre"};
        req.shot = {*j, *p};
        return std::nullopt;
    }
    if (s.contains("speed")) {
        if (auto f = unknownKeys(s, "shot.", {"speed", "direction", "tip"})) return f;
        const auto speed = numberIn(s["speed"], 0.0, limits::kMaxSpeed);
        if (!speed) return Fail{"shot.speed: expected units/s from 0 to " + shown(limits::kMaxSpeed)};
        if (!s.contains("direction")) return Fail{"shot.direction: missing (degrees from +X towards +Y)"};
        const auto dir = numberIn(s["direction"], -limits::kMaxDirection, limits::kMaxDirection);
        if (!dir)
            return Fail{"shot.direction: expected degrees from " + shown(-limits::kMaxDirection) + " to " +
                        shown(limits::kMaxDirection)};
        Vec3 tip;
        if (s.contains("tip")) {
            const auto t = vector(s["tip"], 2, why);
            // vector would also take 3 numbers, so the length is checked again; its own reason is
            // dropped for one that names the two offsets.
            if (!t || s["tip"].size() != 2) return Fail{"shot.tip: expected 2 numbers (side, height)"};
            // The comparison is strict: [0.6, 0.6] gives 0.72 and passes, while [1, 0] gives 1 and
            // is refused.
            if (t->x * t->x + t->y * t->y >= 1.0)
                return Fail{"shot.tip: the offset must lie inside the ball (side^2 + height^2 < 1)"};
            tip = *t;
        }
        req.shot = physics::shotFromSpeed(cue, *speed, *dir, tip.x, tip.y);
        return std::nullopt;
    }
    return Fail{"shot: expected either impulse and point, or speed, direction and tip"};
}

json vec2(const Vec3& v) {
    return json::array({v.x, v.y});
}

}  // namespace

std::variant<Request, ParseError> parseRequest(const std::string& text) {
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return ParseError{"input: not valid JSON"};
    if (!root.is_object()) return ParseError{"input: expected a JSON object"};
    // Checked before the values are read, so a misspelt optional field such as maxtime is reported
    // instead of quietly leaving the default in force.
    if (auto f = unknownKeys(root, "", {"balls", "shot", "step", "trajectoryEvery", "maxTime"}))
        return ParseError{f->message};
    Request req;
    if (root.contains("step")) {
        const auto s = numberIn(root["step"], limits::kMinStep, limits::kMaxStep);
        if (!s)
            return ParseError{"step: expected seconds from " + shown(limits::kMinStep) + " to " +
                              shown(limits::kMaxStep)};
        req.options.step = *s;
    }
    if (root.contains("trajectoryEvery")) {
        const auto t = integerIn(root["trajectoryEvery"], 0, limits::kMaxTrajectoryEvery);
        if (!t)
            return ParseError{"trajectoryEvery: expected a whole number of steps from 0 (none) to " +
                              std::to_string(limits::kMaxTrajectoryEvery)};
        req.options.trajectoryEvery = static_cast<int>(*t);
    }
    if (root.contains("maxTime")) {
        // numberIn includes both ends, but zero must be refused here, so the range is tested by
        // hand.
        const auto m = number(root["maxTime"]);
        if (!m || *m <= 0.0 || *m > limits::kMaxTime)
            return ParseError{"maxTime: expected seconds, above 0 and at most " + shown(limits::kMaxTime)};
        req.options.maxTime = *m;
    }
    if (auto f = parseBalls(root, req)) return ParseError{f->message};
    if (auto f = parseShot(root, req)) return ParseError{f->message};
    return req;
}

// Without the replace handler, dump would throw on bytes that are not valid UTF-8; with it they
// become an escaped replacement character.
std::string escapeForMessage(const std::string& raw) {
    // JSON's own escapes, ASCII only: no line break, control character or stray byte gets through.
    const std::string quoted = json(raw).dump(-1, ' ', true, json::error_handler_t::replace);
    // Drops the enclosing quotes, which are present even for empty text, so the length is at least
    // 2 and the subtraction cannot wrap.
    return quoted.substr(1, quoted.size() - 2);
}

std::string writeResult(const physics::ShotResult& r, bool pretty) {
    json out;
    out["balls"] = json::array();
    for (const auto& b : r.balls)
        out["balls"].push_back(
            {{"number", b.number}, {"position", vec2(b.position)}, {"onTable", b.onTable}});
    out["pots"] = json::array();
    for (const auto& p : r.pots)
        out["pots"].push_back({{"ball", p.ball}, {"pocket", p.pocket}, {"time", p.time}});
    out["firstContact"] = r.firstContact ? json(*r.firstContact) : json(nullptr);
    out["cushionContacts"] = json::array();
    for (const auto& [ball, n] : r.cushions)
        out["cushionContacts"].push_back({{"ball", ball}, {"contacts", n}});
    out["timeToRest"] = r.timeToRest;
    out["steps"] = r.steps;
    out["rested"] = r.rested;
    // The key is left out entirely when no samples were recorded, unlike the lists above, which
    // are written even when empty.
    if (!r.trajectory.empty()) {
        out["trajectory"] = json::array();
        for (const auto& s : r.trajectory) {
            json balls = json::array();
            for (const auto& [n, p] : s.positions) balls.push_back({{"number", n}, {"position", vec2(p)}});
            out["trajectory"].push_back({{"time", s.time}, {"balls", balls}});
        }
    }
    return out.dump(pretty ? 2 : -1) + "\n";
}

}  // namespace brimvale::sim
