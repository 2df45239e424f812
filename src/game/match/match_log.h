// MatchLog: the table's game events as one text line each ("shot", "pot", "judgement", "message", ...),
// in the stable format of docs/scenarios.md. Owned by whoever runs the match (the program, the scenario
// runner, a test) and registered in GameManager::matchLog; the table's components report through
// logMatch, the owner and tests listen, and every line also goes to the debug log. Main thread only;
// a listener may remove itself.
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

    MatchLog() = default;
    // Clears GameManager::matchLog when it points here.
    ~MatchLog();
    MatchLog(const MatchLog&) = delete;
    MatchLog& operator=(const MatchLog&) = delete;

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    // Writes "t=<game time> <kind> <fields>" to the listeners and the debug log.
    void emit(const std::string& kind, const std::string& fields = {});

    // The line as emit writes it, stamped with the engine's game time (0 without an engine).
    static std::string line(const std::string& kind, const std::string& fields);
    // Field helpers: fixed decimals so the lines compare exactly across runs of one build.
    static std::string num(float v, int decimals = 2);
    static std::string vec2(engine::Vec3 v, int decimals = 2);
    static std::string quoted(const std::string& text);

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

// Writes to the log of the match being run (GameManager::matchLog); without one, to the debug log only.
void logMatch(const std::string& kind, const std::string& fields = {});

}  // namespace game
