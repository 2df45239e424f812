// The house-ads server's answer, read exactly: "API_DATA_BEGIN|" + store id + ";" + showing numbers
// joined by "-" + "|API_DATA_END" + one line end, and nothing else. Called by AdMobObjectController and the
// fuzz target; pure, never throws, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct HouseAdAnswer {
    std::string storeAppID;           // the promoted app's store identifier
    std::vector<std::string> frames;  // the showing numbers as the server wrote them
    std::vector<int> adsShowed;       // the same, parsed
};

// The answer's data, or nullopt for any other text: a missing or misplaced marker, text before the
// begin marker, no line end or more after it, fewer or more than two fields, an empty store id or one
// with a character outside letters, digits, '.', '_' and '-' (it becomes part of addresses), or a
// showing number that is not a decimal 32-bit integer.
std::optional<HouseAdAnswer> parseHouseAdAnswer(std::string_view text);

}  // namespace game
