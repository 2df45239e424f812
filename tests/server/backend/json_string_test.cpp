/*
 * Holds appendJsonString to the output of nlohmann::json, byte for byte. The expected text is not
 * written out: each input goes through both writers and the results are compared, first for chosen
 * edge cases and then for 20000 random strings.
 */
#include "server/backend/json_string.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>

namespace brimvale::server {
namespace {

// The -1 asks for compact output and the false keeps non-ASCII characters as UTF-8. The replace
// handler puts U+FFFD where bytes are not valid UTF-8; the default handler would throw on those
// cases.
std::string library(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Starts from text that is not empty, to show that the function appends; substr(7) then cuts off
// the seven characters of "prefix:".
std::string ours(const std::string& text) {
    std::string out = "prefix:";
    appendJsonString(out, text);
    return out.substr(7);
}

TEST(JsonString, WritesExactlyWhatTheJsonLibraryWrites) {
    // The string of control bytes is given its length of 4, because it starts with a zero byte and
    // would otherwise be read as empty.
    const std::string cases[] = {
        "",
        "plain 100",
        "'0';'3'",
        "quote \" and backslash \\ and slash /",
        "\b\f\n\r\t",
        std::string("\x00\x01\x1f\x7f", 4),
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb1",   // two-, three- and four-byte characters
        "\xed\x9f\xbf \xee\x80\x80 \xf4\x8f\xbf\xbf",  // just below and above the surrogates; U+10FFFF
        "\xff",                                        // never valid
        "stray \x80 continuation",
        "cut short \xe2\x82",
        "\xc0\xaf overlong slash",
        "\xe0\x80\xaf overlong",
        "\xed\xa0\x80 surrogate",
        "\xf4\x90\x80\x80 past the last code point",
        "\xf5\x80\x80\x80",
    };
    for (const auto& text : cases) EXPECT_EQ(ours(text), library(text)) << testing::PrintToString(text);
}

TEST(JsonString, RandomBytesAreWrittenAsTheJsonLibraryWritesThem) {
    std::mt19937 rng(7);
    // Bytes drawn mostly from the interesting ranges: controls, ASCII, continuation and lead bytes.
    const std::string alphabet =
        std::string("\x00\x1f\"\\/aZ\x7f\x80\xbf\xc2\xdf\xe0\xed\xef\xf0\xf4\xff", 18);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        int length = static_cast<int>(rng() % 12);
        for (int i = 0; i < length; ++i) {
            // One byte in three can be anything and the rest come from the alphabet, so lead bytes
            // often meet continuation bytes, in right and wrong order.
            text.push_back(rng() % 3 == 0 ? static_cast<char>(rng() % 256)
                                          : alphabet[rng() % alphabet.size()]);
        }
        // Stops at the first difference instead of reporting thousands.
        ASSERT_EQ(ours(text), library(text)) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace brimvale::server
