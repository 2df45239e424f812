// The player record's value formats and the coin counters' text.
#include <gtest/gtest.h>

#include "game/online/player_record_format.h"

namespace game {
namespace {

// Padding applies to a single non-zero digit: 5 becomes 05 while 0 stays as it is. The sign is not
// counted as a digit, so -5 becomes -05 and -250 gets no blank after its minus.
TEST(PlayerRecordFormat, CoinCountersShowTwoDigitsAtLeastAndBlanksBetweenThousands) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},          {5, "05"},
        {7, "07"},         {10, "10"},
        {100, "100"},      {750, "750"},
        {1000, "1 000"},   {1200, "1 200"},
        {1500, "1 500"},   {1234567, "1 234 567"},
        {-5, "-05"},       {-250, "-250"},
        {-1500, "-1 500"}, {2147483647, "2 147 483 647"},
    };
    for (auto [coins, text] : cases) EXPECT_EQ(coinCounterText(coins), text) << coins;
}

// Each append writes a separator and then the quoted index, even to an empty list, so the first
// item gives ;'2' and ownsItem must accept that form. The quotes are part of the match: without
// them 1 would be found inside '10'.
TEST(PlayerRecordFormat, OwnedListsAppendQuotedIndicesFromTheWorkingCopy) {
    EXPECT_EQ(appendOwnedItem(appendOwnedItem("'0'", 3), 5), "'0';'3';'5'");
    EXPECT_EQ(appendOwnedItem("", 2), ";'2'");
    EXPECT_TRUE(ownsItem("'0';'3';'5'", 3));
    EXPECT_TRUE(ownsItem(";'2'", 2));
    EXPECT_FALSE(ownsItem("'0';'10'", 1));
    EXPECT_FALSE(ownsItem("", 0));
}

TEST(PlayerRecordFormat, UsedCueIsFourQuotedNumbersAndReadsBack) {
    EXPECT_EQ(formatUsedCue({3, 40, 60, 30}), "'3';'40';'60';'30'");
    auto cue = parseUsedCue("'3';'40';'60';'30'");
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->index, 3);
    EXPECT_EQ(cue->power, 40);
    EXPECT_EQ(cue->aim, 60);
    EXPECT_EQ(cue->time, 30);
    EXPECT_TRUE(parseUsedCue(kInitialUsedCue));
    // Quotes are optional when reading, though formatUsedCue writes them.
    EXPECT_TRUE(parseUsedCue("3;40;60;30;extra"));  // parts after the fourth are not read
}

TEST(PlayerRecordFormat, MalformedUsedCueIsRefused) {
    // The rows cover no text, three parts, a letter, an empty part, a blank before a digit, and a
    // number too large for an int.
    for (const char* text : {"", "'1';'2';'3'", "'a';'2';'3';'4'", "'1';'2';'3';''", "'1';' 2';'3';'4'",
                             "'99999999999';'1';'1';'1'"})
        EXPECT_FALSE(parseUsedCue(text)) << text;
}

TEST(PlayerRecordFormat, RecordIntegersAreDecimalWithAnOptionalMinusOnly) {
    EXPECT_EQ(parseRecordInt("100"), 100);
    EXPECT_EQ(parseRecordInt("-250"), -250);
    EXPECT_EQ(parseRecordInt("0"), 0);
    // 2147483648 is one above the largest 32-bit int and must be refused, not wrapped. The
    // counter's own form, 1 000, is refused too, so displayed text cannot serve as a record value.
    for (const char* text : {"", "+5", "1 000", "12a", "0x10", " 7", "2147483648"})
        EXPECT_FALSE(parseRecordInt(text)) << text;
}

}  // namespace
}  // namespace game
