/*
 * Converts the parser's syntax-error exception into a false return with a message; out then keeps
 * its earlier content, because the assignment is never reached.
 */
#include "game/core/toml_text.h"

#include <sstream>

namespace game {

bool parseTomlText(std::string_view text, const std::string& source, toml::table& out, std::string& error) {
    try {
        out = toml::parse(text, source);
        return true;
    } catch (const toml::parse_error& e) {
        std::ostringstream msg;
        msg << source << ":" << e.source().begin.line << ":" << e.source().begin.column
            << ": not a valid TOML file: " << e.description();
        error = msg.str();
        return false;
    }
}

}  // namespace game
