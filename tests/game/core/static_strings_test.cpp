/*
 * Pins down the fixed texts, chat tables and number formats shown to players, plus the settings
 * read from the checked-in configuration. The string and number checks call static functions and
 * tables directly and need no setup. The settings check first loads the configuration, then
 * applies it, and only then reads the static members it filled.
 */
#include "game/core/static_strings.h"

#include <gtest/gtest.h>

#include "game/core/client_config.h"
#include "game/core/number_text.h"

namespace game {
namespace {

TEST(StaticStringsTest, WaitingMessageShowsTheTimeOutAsWholeNumber) {
    EXPECT_EQ(StaticStrings::waitingMessage(StaticStrings::photonDisconnectTimeout),
              "Waiting for your opponent 45");
    // Whole floats print without a decimal part (44.0f gives 44), while a fraction is kept, as
    // 12.5f shows below.
    EXPECT_EQ(StaticStrings::waitingMessage(44.0f), "Waiting for your opponent 44");
    EXPECT_EQ(StaticStrings::waitingMessage(0.0f), "Waiting for your opponent 0");
    EXPECT_EQ(StaticStrings::waitingMessage(12.5f), "Waiting for your opponent 12.5");
}

TEST(StaticStringsTest, ChatPacksHaveEightEntriesWithFourThenSixPhrases) {
    ASSERT_EQ(StaticStrings::chatMessagesExtended.size(), 8u);
    EXPECT_EQ(StaticStrings::chatNames.size(), 8u);
    EXPECT_EQ(StaticStrings::chatPrices.size(), 8u);
    EXPECT_EQ(StaticStrings::chatMessagesExtended[0].size(), 4u);
    // Pack 0 is the exception with four phrases. The loop starts at 1 and streams the index so a
    // failure names the pack.
    for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(StaticStrings::chatMessagesExtended[i].size(), 6u) << i;
    EXPECT_EQ(StaticStrings::chatNames[0], "Rematch");
    EXPECT_EQ(StaticStrings::chatNames[7], "Talking");
    EXPECT_EQ(StaticStrings::chatPrices[0], 100);
    EXPECT_EQ(StaticStrings::chatPrices[7], 100000);
    EXPECT_EQ(StaticStrings::chatMessagesExtended[5][3], "O'RLY?!");
}

TEST(StaticStringsTest, BasicPhrasesInOrder) {
    EXPECT_EQ(StaticStrings::chatMessages.front(), "Good Luck");
    EXPECT_EQ(StaticStrings::chatMessages[3], "You're good!");
    EXPECT_EQ(StaticStrings::chatMessages.back(), "Hello!");
}

TEST(StaticStringsTest, DeploymentSettingsComeFromTheCheckedInConfiguration) {
    // The lookup passed in returns nullopt for every string it is asked for, so it contributes no
    // value to the settings.
    auto cfg = ClientConfig::load(BRIMVALE_SOURCE_DIR "/config/brimvale.toml",
                                  [](const std::string&) { return std::optional<std::string>{}; });
    ASSERT_TRUE(cfg) << cfg.error;
    // This writes to static members, so the values stay set after the test ends. The load has to
    // succeed first, because cfg.settings is dereferenced here.
    StaticStrings::applyDeployment(*cfg.settings);
    // Only lengths are compared, so a value can be exchanged for another of equal length without
    // touching this test.
    EXPECT_EQ(StaticStrings::PlayFabTitleID.size(), 5u);
    EXPECT_EQ(StaticStrings::PhotonAppID.size(), 36u);
    EXPECT_EQ(StaticStrings::adMobAndroidID.size(), 38u);
    EXPECT_EQ(StaticStrings::adMobiOSID.size(), 39u);
    EXPECT_EQ(StaticStrings::addCoinsHackString.size(), 10u);
}

TEST(NumberTextTest, PrizeForms) {
    struct Case {
        long long amount;
        const char* text;
    } cases[] = {{200, "200"},   {999, "999"},      {1000, "1k"},      {5000, "5k"},    {2500, "2.5k"},
                 {4500, "4.5k"}, {1500000, "1.5M"}, {30000000, "30M"}, {1000000, "1M"}, {0, "0"}};
    for (const auto& c : cases) EXPECT_EQ(formatPrize(c.amount), c.text) << c.amount;
}

TEST(NumberTextTest, CoinsUseBlankThousandsSeparators) {
    EXPECT_EQ(formatCoins(0), "0");
    EXPECT_EQ(formatCoins(999), "999");
    EXPECT_EQ(formatCoins(1000), "1 000");
    EXPECT_EQ(formatCoins(15000000), "15 000 000");
    // The minus sign takes no part in the grouping: digits are grouped in threes from the right,
    // giving -1 500.
    EXPECT_EQ(formatCoins(-1500), "-1 500");
}

}  // namespace
}  // namespace game
