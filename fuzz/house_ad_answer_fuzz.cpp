// Fuzz target: the house-ads server's answer as the game downloads it.
// Contract: parsing never throws; an accepted answer is exactly begin marker, store id, ";", the showing
// numbers joined by "-", end marker and one line end, so writing it back gives the same bytes; the store
// id holds only the characters a picture name may have.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "game/ads/house_ad_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto answer = game::parseHouseAdAnswer(text);
    if (!answer) return 0;
    FUZZ_CHECK(!answer->storeAppID.empty() && answer->storeAppID.front() != '.', "store id empty or hidden");
    for (unsigned char c : answer->storeAppID)
        FUZZ_CHECK(std::isalnum(c) || c == '.' || c == '_' || c == '-',
                   "store id with a character of a path");
    FUZZ_CHECK(!answer->adsShowed.empty() && answer->frames.size() == answer->adsShowed.size(),
               "showing numbers and their texts differ in count");
    std::string again = "API_DATA_BEGIN|" + answer->storeAppID + ";";
    for (std::size_t i = 0; i < answer->frames.size(); ++i) {
        FUZZ_CHECK(answer->adsShowed[i] >= 0, "negative showing number");
        if (i > 0) again += "-";
        again += answer->frames[i];
    }
    again += "|API_DATA_END\n";
    FUZZ_CHECK(again == text, "accepted answer does not write back to the same bytes");
    return 0;
}
