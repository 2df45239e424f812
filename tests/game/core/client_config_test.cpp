/*
 * Feeds configuration text to ClientConfig and checks the settings or the error that comes back.
 * The tests start from one valid file, change a single value in it or override it through a fake
 * environment, then look for the key, variable or file name in the error. The replay tests go one
 * step further and pass the parsed settings to StaticStrings, whose static flag outlives the test.
 */
#include "game/core/client_config.h"
#include "game/core/static_strings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace game {
namespace {

// Leaves out the match section on purpose, so that the replay tests can cover its absence and
// append it themselves.
const char* kValid = R"(
[services]
playfab_title_id = "B71E4"
photon_app_id = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953"
photon_chat_id = "a94e21c6-0b7d-4f38-8e55-12d6c3f7b08e"
[ads]
admob_android_id = "ca-app-pub-7391046258301174/4812093657"
admob_ios_id = "ca-app-pub-7391046258301174/59024137681"
[store]
share_link_android = "https://example.org/android"
share_link_app_store = "https://example.org/ios"
[menu]
add_coins_hack_string = "tavornilqe"
)";

// Stands in for the process environment. The lambda holds its own copy of the map, so the lookup
// stays usable after the argument is gone; an empty map means no overrides.
ClientConfig::EnvLookup envOf(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// Changes the first occurrence only. The searched text must be present, otherwise replace gets
// npos as its position and throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(ClientConfigTest, ValidFileGivesEverySetting) {
    auto r = ClientConfig::parse(kValid, "brimvale.toml", envOf({}));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.settings->playFabTitleID, "B71E4");
    EXPECT_EQ(r.settings->photonChatID, "a94e21c6-0b7d-4f38-8e55-12d6c3f7b08e");
    EXPECT_EQ(r.settings->adMobiOSID, "ca-app-pub-7391046258301174/59024137681");
    EXPECT_EQ(r.settings->facebookShareLinkAppStore, "https://example.org/ios");
    EXPECT_EQ(r.settings->addCoinsHackString, "tavornilqe");
}

TEST(ClientConfigTest, EnvironmentVariableOverridesItsKey) {
    EXPECT_EQ(ClientConfig::envName("services", "playfab_title_id"), "BRIMVALE_SERVICES_PLAYFAB_TITLE_ID");
    auto r = ClientConfig::parse(kValid, "brimvale.toml",
                                 envOf({{"BRIMVALE_MENU_ADD_COINS_HACK_STRING", "abcdefghij"}}));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.settings->addCoinsHackString, "abcdefghij");
    // Overrides are validated like values from the file, and the error names the variable, so the
    // user knows where the bad value came from.
    auto bad =
        ClientConfig::parse(kValid, "brimvale.toml", envOf({{"BRIMVALE_SERVICES_PHOTON_APP_ID", "x"}}));
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error.find("BRIMVALE_SERVICES_PHOTON_APP_ID"), std::string::npos) << bad.error;
}

// Each case breaks one value and leaves the rest valid, so the key in the error can only be the
// changed one. For example, the unit number after the slash is accepted with 10 digits (Android)
// and 11 (iOS) in the valid file, but refused here with 9. The last two cases cover a number in
// place of a string and a missing key.
TEST(ClientConfigTest, MalformedValuesAreRefusedNamingTheKey) {
    struct Case {
        const char* from;
        const char* to;
        const char* key;
    } cases[] = {
        {"\"B71E4\"", "\"B71E\"", "services.playfab_title_id"},
        {"\"B71E4\"", "\"B71EZ\"", "services.playfab_title_id"},
        {"5d0c8e7a-3f41", "5d0c8e7a_3f41", "services.photon_app_id"},
        {"12d6c3f7b08e", "12d6c3f7b08", "services.photon_chat_id"},
        {"a94e21c6-0b7d", "g94e21c6-0b7d", "services.photon_chat_id"},
        {"/4812093657", "/481209365", "ads.admob_android_id"},
        {"7391046258301174/59024137681", "739104625830117459024137681/", "ads.admob_ios_id"},
        {"https://example.org/android", "ftp://example.org/android", "store.share_link_android"},
        {"https://example.org/ios", "https://", "store.share_link_app_store"},
        {"tavornilqe", "Tavornilqe", "menu.add_coins_hack_string"},
        {"tavornilqe", "tavornilq", "menu.add_coins_hack_string"},
        {"\"tavornilqe\"", "42", "menu.add_coins_hack_string"},
        {"add_coins_hack_string = \"tavornilqe\"", "", "menu.add_coins_hack_string"},
    };
    for (const auto& c : cases) {
        auto r = ClientConfig::parse(replaced(kValid, c.from, c.to), "brimvale.toml", envOf({}));
        ASSERT_FALSE(r) << c.to;
        EXPECT_NE(r.error.find(c.key), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("brimvale.toml"), std::string::npos) << r.error;
    }
}

TEST(ClientConfigTest, ReplaySettingIsInstantUnlessSetAndOnlyTakesItsTwoWords) {
    auto absent = ClientConfig::parse(kValid, "brimvale.toml", envOf({}));
    ASSERT_TRUE(absent) << absent.error;
    EXPECT_EQ(absent.settings->matchReplay, "");
    StaticStrings::applyDeployment(*absent.settings);
    EXPECT_TRUE(StaticStrings::instantReplay);

    struct Case {
        const char* value;
        bool accepted;
        bool instant;
    };
    for (const Case& c :
         {Case{"instant", true, true}, Case{"buffered", true, false}, Case{"Buffered", false, false},
          Case{"", false, false}, Case{"fast", false, false}}) {
        // The valid text ends with a line break, so the new section header starts on its own line.
        const std::string text = std::string(kValid) + "[match]\nreplay = \"" + c.value + "\"\n";
        auto r = ClientConfig::parse(text, "brimvale.toml", envOf({}));
        ASSERT_EQ(static_cast<bool>(r), c.accepted) << c.value << ": " << r.error;
        // An empty value written in the file is refused, although a missing key also yields an
        // empty matchReplay. The capital in "Buffered" is refused too, so case matters. The
        // instant column is not read for refused values.
        if (!c.accepted) {
            EXPECT_NE(r.error.find("match.replay"), std::string::npos) << r.error;
            continue;
        }
        StaticStrings::applyDeployment(*r.settings);
        EXPECT_EQ(StaticStrings::instantReplay, c.instant) << c.value;
    }
    // The variable works even though the file has no match section to override.
    auto fromEnv =
        ClientConfig::parse(kValid, "brimvale.toml", envOf({{"BRIMVALE_MATCH_REPLAY", "buffered"}}));
    ASSERT_TRUE(fromEnv) << fromEnv.error;
    EXPECT_EQ(fromEnv.settings->matchReplay, "buffered");
    // The last accepted value in the loop was "buffered", which left the shared flag false; later
    // tests should find it true.
    StaticStrings::instantReplay = true;
}

TEST(ClientConfigTest, ErrorsNeverRepeatTheHiddenCode) {
    // The added digit makes the code invalid while the original ten letters stay inside it, so an
    // error quoting the bad value would contain the searched text.
    auto r = ClientConfig::parse(replaced(kValid, "tavornilqe", "tavornilqe1"), "brimvale.toml", envOf({}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error.find("tavornilqe"), std::string::npos) << r.error;
}

TEST(ClientConfigTest, BrokenTomlAndMissingFileAreReported) {
    auto r = ClientConfig::parse("[services\nplayfab_title_id = 1", "broken.toml", envOf({}));
    ASSERT_FALSE(r);
    // The section bracket is never closed on the first line, and the error gives that position as
    // file name and line number.
    EXPECT_NE(r.error.find("broken.toml:1"), std::string::npos) << r.error;
    auto missing = ClientConfig::load("/nonexistent/brimvale.toml", envOf({}));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace game
