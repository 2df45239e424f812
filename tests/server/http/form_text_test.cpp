/*
 * Checks the form and page helpers with plain strings: decoding against a table, encoding by a
 * round trip, parsing by looking up names, and page building by searching for a fragment.
 */
#include "server/http/form_text.h"

#include <gtest/gtest.h>

namespace brimvale::server::http {
namespace {

TEST(FormText, DecodesPlusAndEscapesAndKeepsBrokenEscapesAsTheyAre) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a+b", "a b"},   {"%41%62", "Ab"}, {"%4", "%4"},
        {"%zz1", "%zz1"}, {"100%", "100%"}, {"%e2%82%AC", "\xE2\x82\xAC"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(urlDecode(c.in), c.out) << c.in;
}

TEST(FormText, EncodeThenDecodeGivesTheTextBack) {
    const std::string text = "name=Ann & Bo+1/2?\xE2\x82\xAC~";
    const std::string encoded = urlEncode(text);
    // A raw '=' or '&' would survive the round trip below unnoticed, so the escaping needs its own
    // check.
    EXPECT_EQ(encoded.find_first_of("=& +/?"), std::string::npos) << encoded;
    EXPECT_EQ(urlDecode(encoded), text);
}

TEST(FormText, ParsesPairsSkipsBareNamesAndKeepsTheLastOfARepeatedName) {
    // "flag" has no '=' and gives no entry, while "=empty" has one and is kept under the empty
    // name.
    const auto form = parseForm("token=ab%2Bc&flag&password=a+b&token=second&=empty");
    EXPECT_EQ(form.at("token"), "second");
    EXPECT_EQ(form.at("password"), "a b");
    EXPECT_EQ(form.count("flag"), 0u);
    EXPECT_EQ(form.at(""), "empty");
}

TEST(FormText, PageEscapesTitleAndText) {
    EXPECT_EQ(htmlEscape("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
    const std::string page = htmlPage("1 < 2", "<p>ok</p>");
    EXPECT_NE(page.find("<h1>1 &lt; 2</h1><p>ok</p>"), std::string::npos) << page;
}

}  // namespace
}  // namespace brimvale::server::http
