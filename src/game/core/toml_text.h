// Reading a TOML text (a scenario, the client's deployment settings) into a table, with a message that
// names the file, line and column of the first syntax error. Any thread.
#pragma once

#include <string>
#include <string_view>

// The parse reports syntax errors as exceptions, caught in parseTomlText.
#define TOML_EXCEPTIONS 1
#include <toml++/toml.h>

namespace game {

// True with `out` filled; false with `error` set to "SOURCE:LINE:COLUMN: not a valid TOML file: ...".
bool parseTomlText(std::string_view text, const std::string& source, toml::table& out, std::string& error);

}  // namespace game
