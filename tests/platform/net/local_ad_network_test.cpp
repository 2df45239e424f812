/*
 * Checks which creative bodies the parser accepts, with a flag telling it whether a video is
 * expected. Anything malformed must come back as an empty result.
 */
#include "platform/net/local_ad_network.h"

#include <gtest/gtest.h>

namespace brimvale::platform {
namespace {

TEST(LocalAdNetwork, ACreativeNeedsItsTextsAndAColourAndAVideoItsLength) {
    auto creative = parseAdCreative(R"({"headline":"H","body":"B","color":"#1f4e79"})", false);
    ASSERT_TRUE(creative);
    EXPECT_EQ(creative->headline, "H");
    EXPECT_EQ(creative->color, "#1f4e79");
    // A picture has no length, so the field stays 0.
    EXPECT_EQ(creative->seconds, 0);
    auto video = parseAdCreative(R"({"headline":"H","body":"B","color":"#4b2a6b","seconds":5})", true);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->seconds, 5);

    struct Case {
        const char* body;
        bool video;
    };
    // After the three bodies that are no JSON object, each row spoils one property. The row
    // without seconds is the body accepted above as a picture; only the flag makes it fail.
    // Lengths of 0 and 301 are out of range, and 2.5 is not whole.
    for (const Case c : {
             Case{"", false},
             Case{"not json", false},
             Case{"[]", false},
             Case{R"({"body":"B","color":"#1f4e79"})", false},                 // no headline
             Case{R"({"headline":1,"body":"B","color":"#1f4e79"})", false},    // headline not a text
             Case{R"({"headline":"H","body":"B","color":"blue"})", false},     // not #rrggbb
             Case{R"({"headline":"H","body":"B","color":"#1f4e7g"})", false},  // not hexadecimal
             Case{R"({"headline":"H","body":"B","color":"#1f4e79"})", true},   // a video without length
             Case{R"({"headline":"H","body":"B","color":"#1f4e79","seconds":0})", true},
             Case{R"({"headline":"H","body":"B","color":"#1f4e79","seconds":301})", true},
             Case{R"({"headline":"H","body":"B","color":"#1f4e79","seconds":2.5})", true},
         }) {
        // Names the body in the failure message, since all rows share one assertion.
        SCOPED_TRACE(c.body);
        EXPECT_FALSE(parseAdCreative(c.body, c.video));
    }
}

}  // namespace
}  // namespace brimvale::platform
