#include "sim_json.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace brimvale::sim {

namespace {

using nlohmann::json;
using physics::Vec3;
namespace table = physics::table;

struct Fail {
    std::string message;
};

std::optional<double> number(const json& j) {
    if (!j.is_number()) return std::nullopt;
    const double v = j.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// A vector of `minLen`..3 finite numbers; missing components are zero.
std::optional<Vec3> vector(const json& j, std::size_t minLen, std::string& why) {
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

std::optional<Fail> unknownKeys(const json& obj, const std::string& where,
                                std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) return Fail{where + it.key() + ": unknown field"};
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
        if (!b.contains("number") || !b["number"].is_number_integer())
            return Fail{at + ".number: expected an integer"};
        const int n = b["number"].get<int>();
        if (n < 0 || n > 15) return Fail{at + ".number: must be 0 (the cue ball) to 15"};
        if (!seen.insert(n).second) return Fail{at + ".number: ball " + std::to_string(n) + " appears twice"};
        physics::BallState s;
        s.number = n;
        std::string why;
        if (!b.contains("position")) return Fail{at + ".position: missing"};
        const auto p = vector(b["position"], 2, why);
        if (!p) return Fail{at + ".position: " + why};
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
            s.velocity = {v->x, v->y, 0.0};
        }
        if (b.contains("angularVelocity")) {
            const auto w = vector(b["angularVelocity"], 3, why);
            if (!w) return Fail{at + ".angularVelocity: " + why};
            s.angularVelocity = *w;
        }
        for (std::size_t k = 0; k < req.balls.size(); ++k) {
            if (physics::length(req.balls[k].position - s.position) < 2 * table::kBallRadius - 1e-9)
                return Fail{at + ".position: overlaps ball " + std::to_string(req.balls[k].number) +
                            " (centres must be at least " + std::to_string(2 * table::kBallRadius) +
                            " apart)"};
        }
        req.balls.push_back(s);
    }
    if (!seen.contains(0)) return Fail{"balls: the cue ball (number 0) is missing"};
    return std::nullopt;
}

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
        if (!s.contains("point"))
            return Fail{"shot.point: missing (the world point the impulse is applied at)"};
        const auto p = vector(s["point"], 3, why);
        if (!p) return Fail{"shot.point: " + why};
        if (physics::length(*p - cue) > table::kBallRadius)
            return Fail{"shot.point: must lie within one ball radius of the cue ball's centre"};
        req.shot = {*j, *p};
        return std::nullopt;
    }
    if (s.contains("speed")) {
        if (auto f = unknownKeys(s, "shot.", {"speed", "direction", "tip"})) return f;
        const auto speed = number(s["speed"]);
        if (!speed || *speed < 0.0)
            return Fail{"shot.speed: expected a number >= 0 (world units per second)"};
        if (!s.contains("direction")) return Fail{"shot.direction: missing (degrees from +X towards +Y)"};
        const auto dir = number(s["direction"]);
        if (!dir) return Fail{"shot.direction: expected a number of degrees"};
        Vec3 tip;
        if (s.contains("tip")) {
            const auto t = vector(s["tip"], 2, why);
            if (!t || s["tip"].size() != 2) return Fail{"shot.tip: expected 2 numbers (side, height)"};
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
    if (auto f = unknownKeys(root, "", {"balls", "shot", "step", "trajectoryEvery", "maxTime"}))
        return ParseError{f->message};
    Request req;
    if (root.contains("step")) {
        const auto s = number(root["step"]);
        if (!s || *s <= 0.0 || *s > 0.1) return ParseError{"step: expected seconds, above 0 and at most 0.1"};
        req.options.step = *s;
    }
    if (root.contains("trajectoryEvery")) {
        const json& t = root["trajectoryEvery"];
        if (!t.is_number_integer() || t.get<long long>() < 0 || t.get<long long>() > 1000000)
            return ParseError{"trajectoryEvery: expected a whole number of steps, 0 for none"};
        req.options.trajectoryEvery = t.get<int>();
    }
    if (root.contains("maxTime")) {
        const auto m = number(root["maxTime"]);
        if (!m || *m <= 0.0 || *m > 3600.0)
            return ParseError{"maxTime: expected seconds, above 0 and at most 3600"};
        req.options.maxTime = *m;
    }
    if (auto f = parseBalls(root, req)) return ParseError{f->message};
    if (auto f = parseShot(root, req)) return ParseError{f->message};
    return req;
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
