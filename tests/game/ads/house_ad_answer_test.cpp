#include "game/ads/house_ad_answer.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(HouseAdAnswer, TheExactAnswerYieldsTheStoreIdAndTheShowingNumbers) {
    auto answer = parseHouseAdAnswer("API_DATA_BEGIN|com.example.other;2-5-9|API_DATA_END\n");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->storeAppID, "com.example.other");
    EXPECT_EQ(answer->frames, (std::vector<std::string>{"2", "5", "9"}));
    EXPECT_EQ(answer->adsShowed, (std::vector<int>{2, 5, 9}));

    auto one = parseHouseAdAnswer("API_DATA_BEGIN|a;1|API_DATA_END\n");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->storeAppID, "a");
    EXPECT_EQ(one->adsShowed, (std::vector<int>{1}));
}

TEST(HouseAdAnswer, AnyOtherShapeIsNoAd) {
    const char* cases[] = {
        "",
        "\n",
        "API_DATA_BEGIN||API_DATA_END\n",
        "com.example.other;2-5-9\n",                                   // no markers
        "API_DATA_BEGIN|com.example.other;2-5-9\n",                    // no end marker
        "com.example.other;2-5-9|API_DATA_END\n",                      // no begin marker
        "x API_DATA_BEGIN|com.example.other;2-5-9|API_DATA_END\n",     // text before the begin marker
        "API_DATA_BEGIN|com.example.other;2-5-9|API_DATA_END",         // no line end
        "API_DATA_BEGIN|com.example.other;2-5-9|API_DATA_END\n\n",     // more after the line end
        "API_DATA_BEGIN|com.example.other;2-5-9|API_DATA_END\r\n",     // two characters after the end
        "API_DATA_BEGIN|com.example.other;2-5-9|API_DATA_ENDx",        // the last character is no line end
        "API_DATA_BEGIN|com.example.other|API_DATA_END\n",             // one field
        "API_DATA_BEGIN|com.example.other;2-5;extra|API_DATA_END\n",   // an extra field
        "API_DATA_BEGIN|;2-5|API_DATA_END\n",                          // empty store id: no picture
        "API_DATA_BEGIN|../../secret;2|API_DATA_END\n",                // a path, not a store id
        "API_DATA_BEGIN|.hidden;2|API_DATA_END\n",                     // starts with a dot
        "API_DATA_BEGIN|com.example other;2|API_DATA_END\n",           // a blank in the store id
        "API_DATA_BEGIN|com.example.other;|API_DATA_END\n",            // no showing numbers
        "API_DATA_BEGIN|com.example.other;2--5|API_DATA_END\n",        // an empty showing number
        "API_DATA_BEGIN|com.example.other;2-5-|API_DATA_END\n",        // a trailing dash
        "API_DATA_BEGIN|com.example.other;two|API_DATA_END\n",         // not decimal
        "API_DATA_BEGIN|com.example.other;+2|API_DATA_END\n",          // a sign
        "API_DATA_BEGIN|com.example.other; 2|API_DATA_END\n",          // a blank
        "API_DATA_BEGIN|com.example.other;2147483648|API_DATA_END\n",  // beyond 32 bits
        "API_DATA_BEGIN|com.example.other;2|API_DATA_END|API_DATA_END\n",  // the end marker twice
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseHouseAdAnswer(text));
    }
}

TEST(HouseAdAnswer, TheLargestShowingNumberIsRead) {
    auto answer = parseHouseAdAnswer("API_DATA_BEGIN|a;2147483647|API_DATA_END\n");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->adsShowed, (std::vector<int>{2147483647}));
}

}  // namespace
}  // namespace game
