/*
 * Turns game events into single text lines and passes them on. Callers use logMatch, which picks
 * the registered log if there is one; emit then formats the line once and gives the same text to
 * the debug log first and the listeners after it. The static helpers build the field text and need
 * no log object.
 */
#include "game/match/match_log.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/core/game_manager.h"

namespace game {

// The comparison leaves the registration alone when another log has taken this one's place.
MatchLog::~MatchLog() {
    GameManager& gm = GameManager::Instance();
    if (gm.matchLog == this) gm.matchLog = nullptr;
}

MatchLog::ListenerId MatchLog::addListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void MatchLog::removeListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->id == id) {
            listeners_.erase(it);
            return;
        }
}

std::string MatchLog::line(const std::string& kind, const std::string& fields) {
    const double t = engine::Engine::exists() ? engine::Engine::get().time().time : 0.0;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "t=%.3f ", t);
    std::string out = stamp + kind;
    if (!fields.empty()) out += " " + fields;
    return out;
}

void MatchLog::emit(const std::string& kind, const std::string& fields) {
    const std::string l = line(kind, fields);
    engine::log().debug("match: {}", l);
    // A listener may remove itself: iterate over a copy.
    const auto copy = listeners_;
    for (const auto& e : copy) e.fn(l);
}

void logMatch(const std::string& kind, const std::string& fields) {
    if (MatchLog* log = GameManager::Instance().matchLog) {
        log->emit(kind, fields);
        return;
    }
    engine::log().debug("match: {}", MatchLog::line(kind, fields));
}

std::string MatchLog::num(float v, int decimals) {
    // Values that would round to zero become plain zero, so no "-0.00" appears: with 2 decimals
    // the limit is 0.005, and -0.004 prints as "0.00".
    if (v == 0.0f || std::fabs(v) < 0.5f * std::pow(10.0f, -static_cast<float>(decimals))) v = 0.0f;
    // Room for the largest float at 6 decimals: sign, 39 digits, point, 6 decimals and the
    // terminator make 48.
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
        // Quotes and backslashes get a backslash in front, and a line break becomes \n in text, so
        // the event stays on one line.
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
