/*
 * Turns scenario text into a checked Scenario, or into one message and no scenario at all. load
 * reads the file and hands its text to parse, which checks the top-level keys and then walks the
 * action tables in file order. Each table gets its own Reader, which collects that action's first
 * problem while the values are read, and parse looks at it once the table is done. Values are
 * range-checked before they are narrowed, so the runner can use them without checking again.
 */
#include "game/scenario/scenario.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "game/core/toml_text.h"

namespace game {

namespace {

using Kind = ScenarioAction::Kind;

struct KindName {
    Kind kind;
    const char* name;
};
// Read in both directions: parse looks up the kind by name, kindName the name by kind. A new Kind
// needs a row here, or files cannot use it and messages show "?" for it.
constexpr KindName kKinds[] = {
    {Kind::PlaceCueBall, "place_cue_ball"},
    {Kind::CallPocket, "call_pocket"},
    {Kind::Aim, "aim"},
    {Kind::Spin, "spin"},
    {Kind::Shoot, "shoot"},
    {Kind::WaitRest, "wait_rest"},
    {Kind::Wait, "wait"},
    {Kind::Pause, "pause"},
    {Kind::Resume, "resume"},
    {Kind::ClockOut, "clock_out"},
};

// A whole number only from an integer node: asking toml++ for an integer of a float node converts the
// float, which is undefined for one beyond the integer range (such as 1e300).
std::optional<std::int64_t> integerOf(const toml::node& n) {
    // A float node gives nullopt even when its value is whole: 3 is accepted, 3.0 is not.
    return n.is_integer() ? n.value<std::int64_t>() : std::nullopt;
}

// Numbers are kept as floats: a finite double beyond the float range would become infinite.
bool fitsFloat(double v) {
    // TOML has literals for inf and nan; both are refused here, and so is 1e39, as the largest
    // float is about 3.4e38.
    return std::isfinite(v) && std::abs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Reads the keys of one action; the first problem wins.
class Reader {
public:
    // Keeps a reference to the table, so the parsed document must outlive the reader; the location
    // text is its own copy.
    Reader(const toml::table& t, std::string where) : t_(t), where_(std::move(where)) {}
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }
    // Reading goes on after a failure, so a case can read all its keys without testing each one;
    // parse asks ok() at the end.
    void fail(const std::string& what) {
        if (error_.empty()) error_ = where_ + ": " + what;
    }

    // An empty result means either an absent optional key or a recorded error; ok() tells the two
    // apart. Integers are accepted too, so gap = 1 reads as 1.0.
    std::optional<double> number(const char* key, bool required) {
        const toml::node* n = t_.get(key);
        if (n == nullptr) {
            if (required) fail(std::string("needs '") + key + "'");
            return std::nullopt;
        }
        if (auto v = n->value<double>(); v && (n->is_floating_point() || n->is_integer()) && fitsFloat(*v))
            return *v;
        fail(std::string("'") + key + "' must be a number");
        return std::nullopt;
    }
    std::optional<int> integer(const char* key, bool required, int lo, int hi) {
        const toml::node* n = t_.get(key);
        if (n == nullptr) {
            if (required) fail(std::string("needs '") + key + "'");
            return std::nullopt;
        }
        // The bounds are inclusive and tested on the 64-bit value, so the cast below cannot wrap:
        // 4294967297 is refused instead of becoming 1.
        auto v = integerOf(*n);
        if (!v || *v < lo || *v > hi) {
            fail(std::string("'") + key + "' must be a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi));
            return std::nullopt;
        }
        return static_cast<int>(*v);
    }
    bool pair(const char* key, float& x, float& y) {
        const toml::node* n = t_.get(key);
        const toml::array* a = n ? n->as_array() : nullptr;
        // The size test comes first because the loop dereferences a->get(0) and a->get(1)
        // unchecked.
        if (a == nullptr || a->size() != 2) {
            fail(std::string("needs '") + key + "' as two numbers [x, y]");
            return false;
        }
        // x is already written when the second element turns out bad. Callers must not use the
        // pair after a false result.
        for (std::size_t i = 0; i < 2; ++i) {
            auto v = a->get(i)->value<double>();
            if (!v || !(a->get(i)->is_integer() || a->get(i)->is_floating_point()) || !fitsFloat(*v)) {
                fail(std::string("'") + key + "' must be two numbers [x, y]");
                return false;
            }
            (i == 0 ? x : y) = static_cast<float>(*v);
        }
        return true;
    }
    // A missing key is false. For a value of another type the result does not matter, since the
    // recorded error makes parse fail.
    bool flag(const char* key) {
        const toml::node* n = t_.get(key);
        if (n == nullptr) return false;
        if (!n->is_boolean()) fail(std::string("'") + key + "' must be true or false");
        return n->value<bool>().value_or(false);
    }
    // Each case calls this before reading values, so a misspelt key is the problem reported: a
    // shoot action with "strenght" gives the unknown key, not the missing 'strength'. "do" and
    // "screenshot" are accepted for every action.
    void onlyKeys(std::initializer_list<const char*> allowed) {
        for (const auto& [k, v] : t_) {
            bool known = k.str() == "do" || k.str() == "screenshot";
            for (const char* a : allowed) known = known || k.str() == a;
            if (!known) fail("unknown key '" + std::string(k.str()) + "'");
        }
    }

private:
    const toml::table& t_;
    std::string where_;
    std::string error_;
};

// A picture's name stays inside the folder it is written to: relative, no parent steps, a .png file.
bool screenshotNameIsSafe(const std::string& name) {
    // A NUL would cut the name short in system calls, and a backslash separates folders on Windows
    // but is an ordinary character elsewhere, so names with either are refused on every platform.
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    const std::filesystem::path p(name);
    // The root name is tested by itself because "C:shot.png" on Windows has a drive but is not
    // absolute.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole path parts are compared: "a/../b.png" is refused, "a..b.png" is allowed.
    for (const auto& part : p)
        if (part == "..") return false;
    // The case must match, so "shot.PNG" is refused. A bare ".png" is refused as well:
    // std::filesystem treats it as a stem without an extension.
    return p.extension() == ".png" && p.stem() != "";
}

// Ends the parse with a Result that tests false. Reader::fail, by contrast, just records its
// message and lets reading continue.
Scenario::Result fail(std::string message) {
    return {std::nullopt, std::move(message)};
}

}  // namespace

const char* Scenario::kindName(Kind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

// `source` is used for the prefix of messages and for the default name; nothing is opened here.
Scenario::Result Scenario::parse(std::string_view text, const std::string& source) {
    toml::table root;
    std::string syntaxError;
    if (!parseTomlText(text, source, root, syntaxError)) return fail(syntaxError);
    Scenario s;
    // Unknown keys are refused before any value is read, since a misspelt one would otherwise
    // leave its default in force: "ofline = false" would play an offline match.
    for (const auto& [k, v] : root) {
        std::string key(k.str());
        if (key != "name" && key != "table" && key != "offline" && key != "seed" && key != "action" &&
            key != "expect")
            return fail(source + ": unknown key '" + key + "'");
    }
    if (const toml::node* n = root.get("name")) {
        if (!n->is_string()) return fail(source + ": 'name' must be a string");
        s.name = *n->value<std::string>();
    } else {
        // The file name without folder and extension: "scenarios/bench_break.toml" gives
        // "bench_break".
        s.name = std::filesystem::path(source).stem().string();
    }
    if (const toml::node* n = root.get("table")) {
        auto v = integerOf(*n);
        if (!v || *v < 0 || *v > 99) return fail(source + ": 'table' must be a whole number from 0 to 99");
        s.table = static_cast<int>(*v);
    }
    if (const toml::node* n = root.get("offline")) {
        if (!n->is_boolean()) return fail(source + ": 'offline' must be true or false");
        s.offline = *n->value<bool>();
    }
    if (const toml::node* n = root.get("seed")) {
        auto v = integerOf(*n);
        // TOML integers are signed 64-bit, so the full unsigned 32-bit range can be compared
        // before the cast.
        if (!v || *v < 0 || *v > 0xFFFFFFFFLL)
            return fail(source + ": 'seed' must be a whole number from 0 to 4294967295");
        s.seed = static_cast<std::uint32_t>(*v);
    }
    if (const toml::node* n = root.get("expect")) {
        const toml::array* a = n->as_array();
        if (a == nullptr) return fail(source + ": 'expect' must be a list of strings");
        for (const toml::node& e : *a) {
            if (!e.is_string()) return fail(source + ": 'expect' must be a list of strings");
            s.expect.push_back(*e.value<std::string>());
        }
    }
    const toml::node* actions = root.get("action");
    if (actions == nullptr) return fail(source + ": no [[action]] entries");
    const toml::array* list = actions->as_array();
    // toml++ answers false for an empty array too, so "action = []" stops here, and past this
    // point each element is a table that as_table() returns non-null.
    if (list == nullptr || !list->is_array_of_tables())
        return fail(source + ": 'action' must be a list of [[action]] tables");
    int index = 0;
    for (const toml::node& node : *list) {
        ++index;
        const toml::table& t = *node.as_table();
        ScenarioAction a;
        a.line = static_cast<int>(t.source().begin.line);
        // Actions are counted from 1 in messages, as in "break.toml:12: action 3".
        std::string where = source + ":" + std::to_string(a.line) + ": action " + std::to_string(index);
        const toml::node* what = t.get("do");
        if (what == nullptr || !what->is_string()) return fail(where + ": needs 'do' naming the action");
        std::string name = *what->value<std::string>();
        bool found = false;
        for (const auto& k : kKinds)
            if (name == k.name) {
                a.kind = k.kind;
                found = true;
            }
        if (!found) return fail(where + ": unknown action '" + name + "'");
        // From here on messages also carry the action's name, as in "break.toml:12: action 3
        // (aim): ...".
        Reader r(t, where + " (" + name + ")");
        // The value_or(0) fallbacks below stand in after a recorded error; the ok() test after the
        // switch keeps them from leaving parse.
        switch (a.kind) {
            case Kind::PlaceCueBall:
                r.onlyKeys({"at", "behind", "pocket", "gap", "hold"});
                a.hold = r.flag("hold");
                if (t.get("behind") != nullptr) {
                    if (t.get("at") != nullptr)
                        r.fail("needs either 'at' or 'behind' with 'pocket', not both");
                    // Balls start at 1, which leaves behindBall 0 free to mean placement by 'at';
                    // the runner chooses by that.
                    a.behindBall = r.integer("behind", true, 1, 15).value_or(0);
                    a.pocket = r.integer("pocket", true, 1, 6).value_or(0);
                    // Without 'gap' the action keeps its default of 1.
                    if (auto g = r.number("gap", false)) {
                        if (*g < 0.35 || *g > 5) r.fail("'gap' must be from 0.35 to 5");
                        a.gap = static_cast<float>(*g);
                    }
                } else {
                    r.pair("at", a.x, a.y);
                }
                break;
            case Kind::CallPocket:
                r.onlyKeys({"pocket"});
                a.pocket = r.integer("pocket", true, 1, 6).value_or(0);
                break;
            case Kind::Aim: {
                r.onlyKeys({"angle", "ball"});
                bool hasAngle = t.get("angle") != nullptr;
                bool hasBall = t.get("ball") != nullptr;
                // Equal flags mean both keys were given or neither was; one message covers the two
                // mistakes.
                if (hasAngle == hasBall) {
                    r.fail("needs exactly one of 'angle' (degrees) or 'ball' (1-15)");
                } else if (hasAngle) {
                    if (auto v = r.number("angle", true)) a.angle = static_cast<float>(*v);
                } else {
                    a.ball = r.integer("ball", true, 1, 15).value_or(0);
                }
                break;
            }
            case Kind::Spin:
                r.onlyKeys({"offset", "hold"});
                a.hold = r.flag("hold");
                // The small slack keeps points on the rim, such as [0.99, 1.32] with length 1.65,
                // from being refused through float rounding. The length is measured only if both
                // numbers were read.
                if (r.pair("offset", a.x, a.y) && std::hypot(a.x, a.y) > 1.65f + 1e-6f)
                    r.fail("'offset' must lie within 1.65 of the centre");
                break;
            case Kind::Shoot:
                r.onlyKeys({"strength"});
                a.strength = r.integer("strength", true, 1, 50).value_or(0);
                break;
            case Kind::Wait:
                r.onlyKeys({"seconds"});
                if (auto v = r.number("seconds", true)) {
                    // Both comparisons would be false for NaN, but number() has already refused
                    // it.
                    if (*v < 0 || *v > 600) r.fail("'seconds' must be from 0 to 600");
                    a.seconds = static_cast<float>(*v);
                }
                break;
            case Kind::WaitRest:
            case Kind::ClockOut:
                r.onlyKeys({"timeout"});
                // The default is set before the optional key is read, so a given timeout replaces
                // it. Unlike a plain wait, a timeout of 0 is refused.
                a.seconds = a.kind == Kind::WaitRest ? 60.0f : 200.0f;
                if (auto v = r.number("timeout", false)) {
                    if (*v <= 0 || *v > 600) r.fail("'timeout' must be above 0 and at most 600");
                    a.seconds = static_cast<float>(*v);
                }
                break;
            case Kind::Pause:
            case Kind::Resume:
                r.onlyKeys({});
                break;
        }
        if (const toml::node* shot = t.get("screenshot")) {
            if (!shot->is_string())
                r.fail("'screenshot' must be a file name");
            else
                a.screenshot = *shot->value<std::string>();
            // Checked after the action's own keys, so an earlier problem keeps its message. An
            // empty name given in the file is refused here, which leaves an empty field to mean no
            // picture.
            if (r.ok() && !screenshotNameIsSafe(a.screenshot))
                r.fail("'screenshot' must be a relative .png path inside the screenshot folder (no '..')");
        }
        // One bad action fails the whole file; the actions read before it are dropped with s.
        if (!r.ok()) return fail(r.error());
        s.actions.push_back(a);
    }
    return {std::move(s), {}};
}

// Opened in binary so the parser gets the file's bytes without line-end translation. An empty file
// is not an open error; its empty text goes to parse.
Scenario::Result Scenario::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path.string() + ": cannot open the scenario file");
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path.string());
}

}  // namespace game
