/*
 * Converts text byte by byte between its raw form and the forms that URLs and HTML need, keeping
 * no state between calls. parseForm cuts a form at its separators and passes the pieces to
 * urlDecode, which gets its digit values from hexValue. What urlEncode writes, urlDecode turns
 * back into the same bytes.
 */
#include "server/http/form_text.h"

#include <cctype>

namespace brimvale::server::http {

namespace {

// The caller must have checked the digit with isxdigit; 'B' gives 'b' - 'a' + 10 = 11.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

}  // namespace

std::string urlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // "%2F" gives 2 * 16 + 15 = 47, a '/'. The bounds check before it leaves a cut-off
            // "%2" at the end as text.
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string urlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Unsigned, because a negative char is invalid for isalnum and would index kHex below
        // zero.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::map<std::string, std::string> parseForm(std::string_view text) {
    std::map<std::string, std::string> out;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        const auto eq = pair.find('=');
        // Splitting comes before decoding, so an encoded %26 or %3D stays inside its value;
        // "a=b=c" gives a the value "b=c".
        if (eq != std::string_view::npos) out[urlDecode(pair.substr(0, eq))] = urlDecode(pair.substr(eq + 1));
        // Must precede remove_prefix: npos + 1 wraps to 0, and the loop would never end.
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return out;
}

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string htmlPage(std::string_view title, std::string_view inner) {
    const std::string heading = htmlEscape(title);
    std::string page = "<!doctype html><html><head><meta charset=\"utf-8\"><title>";
    page += heading;
    page += "</title></head><body><h1>";
    page += heading;
    page += "</h1>";
    // Goes in unescaped, so the caller must pass any outside text in it through htmlEscape first.
    page += inner;
    page += "</body></html>\n";
    return page;
}

}  // namespace brimvale::server::http
