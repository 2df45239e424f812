// JSON text for answers the backend writes directly instead of building a JSON tree first (the hot read
// paths). The text is byte for byte what nlohmann::json's compact dump gives with invalid UTF-8 replaced,
// so an answer reads the same whichever way it was made. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace brimvale::server {

// Appends `text` as a quoted JSON string: quotes, backslashes and control characters escaped, other
// characters as they are, invalid UTF-8 replaced by U+FFFD.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace brimvale::server
