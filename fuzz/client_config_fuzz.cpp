// Fuzz target: the game client's settings file (TOML), with no environment overrides.
// Contract: parsing never throws; a refused file has a message; every accepted setting has its form.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "game/core/client_config.h"

namespace {
bool isHttpAddress(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}
// An empty string passes, so callers pair this with a size check. The loop variable is unsigned
// char because the ctype functions are undefined for negative values other than EOF.
bool allOf(const std::string& s, int (*pred)(int)) {
    for (unsigned char c : s)
        if (!pred(c)) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The lookup finds no variable whatever name it is asked for, so the outcome does not vary
    // with the environment of the machine replaying an input.
    const game::ClientConfigResult result = game::ClientConfig::parse(
        text, "fuzz.toml", [](const std::string&) { return std::optional<std::string>(); });
    if (!result) {
        FUZZ_CHECK(!result.error.empty(), "refused without a message");
        return 0;
    }
    const game::DeploymentSettings& s = *result.settings;
    // Both halves are needed: "12G45" has the right size but fails on the G.
    FUZZ_CHECK(s.playFabTitleID.size() == 5 && allOf(s.playFabTitleID, ::isxdigit),
               "title id of another form");
    FUZZ_CHECK(s.photonAppID.size() == 36 && s.photonChatID.size() == 36, "application id of another form");
    // The two lengths differ by one, so swapped ids are caught as well.
    FUZZ_CHECK(s.adMobAndroidID.size() == 38 && s.adMobiOSID.size() == 39, "ad unit id of another form");
    FUZZ_CHECK(isHttpAddress(s.facebookShareLinkAndroid) && isHttpAddress(s.facebookShareLinkAppStore),
               "share link that is not an http(s) address");
    FUZZ_CHECK(s.addCoinsHackString.size() == 10 && allOf(s.addCoinsHackString, ::islower),
               "code of another form");
    return 0;
}
