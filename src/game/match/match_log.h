// MatchLog: the table's game events as one text line each ("shot", "pot", "judgement", "message", ...),
// in the stable format of docs/scenarios.md. The table's components report here; the scenario runner
// and tests listen, and every line also goes to the debug log. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace game {

class MatchLog {
public:
    using Listener = std::function<void(const std::string& line)>;
    using ListenerId = int;

    static ListenerId addListener(Listener listener);
    static void removeListener(ListenerId id);

    // Writes "t=<game time> <kind> <fields>" to the listeners and the debug log.
    static void emit(const std::string& kind, const std::string& fields = {});

    // Field helpers: fixed decimals so the lines compare exactly across runs of one build.
    static std::string num(float v, int decimals = 2);
    static std::string vec2(engine::Vec3 v, int decimals = 2);
    static std::string quoted(const std::string& text);
};

}  // namespace game
