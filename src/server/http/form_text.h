// Text helpers for the server's few HTML pages and their forms: decoding an
// application/x-www-form-urlencoded body or query, encoding a value for a URL, and escaping text that
// goes into a page. Used by the backend's password-reset pages and the social-network emulator's login
// page. Pure functions; safe on any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace brimvale::server::http {

// '+' is a space and %XX a byte; a '%' not followed by two hex digits is kept as it is.
std::string urlDecode(std::string_view text);

// Every byte but the unreserved ones (letters, digits, - _ . ~) as %XX.
std::string urlEncode(std::string_view text);

// "a=1&b=x+y" as {a: "1", b: "x y"}; a pair without '=' is skipped, a repeated name keeps its last value.
std::map<std::string, std::string> parseForm(std::string_view text);

// The five characters that can end a text or an attribute in HTML, as entities.
std::string htmlEscape(std::string_view text);

// A whole small page: the title as heading, then inner (already HTML). The title is escaped.
std::string htmlPage(std::string_view title, std::string_view inner);

}  // namespace brimvale::server::http
