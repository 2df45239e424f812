/*
 * Turns player record strings into values and back, with quotedIndex giving both the owned-item
 * lists and the cue in use their shared quoted form.
 */
#include "game/online/player_record_format.h"

#include <charconv>
#include <vector>

#include "game/core/number_text.h"

namespace game {

std::string quotedIndex(int index) {
    return "'" + std::to_string(index) + "'";
}

std::string appendOwnedItem(const std::string& list, int index) {
    // An empty list gains a leading separator and a repeated index is added twice; ownsItem
    // searches for the quoted text, so neither changes its answer.
    return list + ";" + quotedIndex(index);
}

bool ownsItem(const std::string& list, int index) {
    return list.find(quotedIndex(index)) != std::string::npos;
}

std::string formatUsedCue(const UsedCue& cue) {
    return quotedIndex(cue.index) + ";" + quotedIndex(cue.power) + ";" + quotedIndex(cue.aim) + ";" +
           quotedIndex(cue.time);
}

std::optional<int> parseRecordInt(const std::string& text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Overflow sets ec, while trailing text as in "12a" stops ptr before the end.
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

std::optional<UsedCue> parseUsedCue(const std::string& text) {
    // Starting with one empty part keeps back() valid before any separator is met.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ';')
            parts.emplace_back();
        else if (c != '\'')
            parts.back() += c;
    }
    // Parts after the fourth are ignored.
    if (parts.size() < 4) return std::nullopt;
    auto index = parseRecordInt(parts[0]), power = parseRecordInt(parts[1]), aim = parseRecordInt(parts[2]),
         time = parseRecordInt(parts[3]);
    if (!index || !power || !aim || !time) return std::nullopt;
    return UsedCue{*index, *power, *aim, *time};
}

std::string coinCounterText(long long coins) {
    // Zero lies within the padding range below, so it returns early to stay one digit.
    if (coins == 0) return "0";
    std::string grouped = formatCoins(coins);
    // "0,0" shows at least two digits: a single digit gets a leading zero.
    if (coins > -10 && coins < 10) grouped.insert(grouped.size() - 1, "0");
    return grouped;
}

}  // namespace game
