/*
 * Turns numbers into display texts without using the locale's thousands separators. formatPrize()
 * picks the unit, scaled() decides whether a decimal is needed, and formatOneDecimal() does the
 * rounding.
 */
#include "game/core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace game {

std::string formatNumber(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the end pointer marks the length.
    return std::string(buf, res.ptr);
}

std::string formatCoins(long long amount) {
    bool negative = amount < 0;
    // Negating as unsigned also covers the lowest long long, whose magnitude has no signed
    // counterpart.
    unsigned long long v =
        negative ? 0ULL - static_cast<unsigned long long>(amount) : static_cast<unsigned long long>(amount);
    std::string digits = std::to_string(v);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A blank precedes a digit when a multiple of three digits remains: 12345 at i = 2 has
        // three left, giving "12 345".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

namespace {
std::string scaled(long long amount, long long unit, const char* suffix) {
    if (amount % unit == 0) return std::to_string(amount / unit) + suffix;
    // "0.0": one decimal, rounded half away from zero as the platform's formatting does.
    return formatOneDecimal(static_cast<double>(amount) / static_cast<double>(unit)) + suffix;
}
}  // namespace

std::string formatOneDecimal(double value) {
    const double r = std::round(value * 10.0) / 10.0;
    char buf[48];
    // -0.04 rounds to negative zero, which would print as "-0.0"; comparing with 0.0 catches it.
    std::snprintf(buf, sizeof buf, "%.1f", r == 0.0 ? 0.0 : r);
    return buf;
}

std::string formatPrize(long long amount) {
    if (amount < 1000) return std::to_string(amount);
    if (amount < 1000000) return scaled(amount, 1000, "k");
    return scaled(amount, 1000000, "M");
}

}  // namespace game
