/*
 * Parses the answer from the outside in: first the markers and line end, then the two fields
 * around the semicolon, then the showing numbers. Each failed check returns nullopt at once, so a
 * partly filled answer never reaches the caller.
 */
#include "game/ads/house_ad_answer.h"

#include <cctype>
#include <charconv>

namespace game {

namespace {

constexpr std::string_view kBegin = "API_DATA_BEGIN|";
constexpr std::string_view kEnd = "|API_DATA_END";

// Accepts 1 to 200 characters with no leading dot. The loop uses unsigned char because isalnum is
// undefined for negative values.
bool isStoreId(std::string_view id) {
    if (id.empty() || id.size() > 200 || id.front() == '.') return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

// Digits are checked first because from_chars alone would accept a minus sign. "007" gives 7;
// "2147483648" overflows a 32-bit int and gives nullopt.
std::optional<int> decimal(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    for (unsigned char c : digits)
        if (!std::isdigit(c)) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<HouseAdAnswer> parseHouseAdAnswer(std::string_view text) {
    // This length check keeps the subtractions below from wrapping and stops the two markers from
    // sharing one "|".
    if (text.size() < kBegin.size() + kEnd.size() + 1) return std::nullopt;
    if (text.substr(0, kBegin.size()) != kBegin || text.back() != '\n') return std::nullopt;
    const std::string_view body = text.substr(0, text.size() - 1);
    if (body.substr(body.size() - kEnd.size()) != kEnd) return std::nullopt;
    const std::string_view payload = body.substr(kBegin.size(), body.size() - kBegin.size() - kEnd.size());

    const auto semicolon = payload.find(';');
    if (semicolon == std::string_view::npos) return std::nullopt;
    const std::string_view store = payload.substr(0, semicolon);
    const std::string_view showings = payload.substr(semicolon + 1);
    if (showings.find(';') != std::string_view::npos || !isStoreId(store)) return std::nullopt;

    HouseAdAnswer answer;
    answer.storeAppID = std::string(store);
    std::size_t from = 0;
    // "1-4-10" yields 1, 4 and 10. An empty field, as in "1--4" or after a trailing dash, fails in
    // decimal and rejects the whole answer.
    while (true) {
        const auto dash = showings.find('-', from);
        const std::string_view field =
            showings.substr(from, dash == std::string_view::npos ? dash : dash - from);
        const auto value = decimal(field);
        if (!value) return std::nullopt;
        answer.frames.emplace_back(field);
        answer.adsShowed.push_back(*value);
        if (dash == std::string_view::npos) break;
        from = dash + 1;
    }
    return answer;
}

}  // namespace game
