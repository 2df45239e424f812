#include "game/match/match_log.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace game {

namespace {
struct Entry {
    MatchLog::ListenerId id;
    MatchLog::Listener fn;
};
std::vector<Entry>& listeners() {
    static std::vector<Entry> l;
    return l;
}
MatchLog::ListenerId nextId = 1;
}  // namespace

MatchLog::ListenerId MatchLog::addListener(Listener listener) {
    listeners().push_back({nextId, std::move(listener)});
    return nextId++;
}

void MatchLog::removeListener(ListenerId id) {
    auto& l = listeners();
    for (auto it = l.begin(); it != l.end(); ++it)
        if (it->id == id) {
            l.erase(it);
            return;
        }
}

void MatchLog::emit(const std::string& kind, const std::string& fields) {
    const double t = engine::Engine::exists() ? engine::Engine::get().time().time : 0.0;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "t=%.3f ", t);
    std::string line = stamp + kind;
    if (!fields.empty()) line += " " + fields;
    engine::log().debug("match: {}", line);
    // A listener may remove itself: iterate over a copy.
    auto copy = listeners();
    for (auto& e : copy) e.fn(line);
}

std::string MatchLog::num(float v, int decimals) {
    if (v == 0.0f || std::fabs(v) < 0.5f * std::pow(10.0f, -static_cast<float>(decimals))) v = 0.0f;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

std::string MatchLog::vec2(engine::Vec3 v, int decimals) {
    return "(" + num(v.x, decimals) + "," + num(v.y, decimals) + ")";
}

std::string MatchLog::quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace game
