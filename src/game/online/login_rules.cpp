/*
 * Checks what is typed into the registration form and makes up the identity of a guest. The e-mail
 * check splits the address at an "@" and gives each half to a small matcher; the matchers share
 * hand-written ASCII character classes, so the locale has no say in the result. The registration
 * check puts its length rules on top of that. The guest functions use none of this and only turn
 * random numbers into text.
 */
#include "game/online/login_rules.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>

namespace game {

namespace {

bool lowerAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}
bool word(char c) {
    return lowerAlnum(c) || (c >= 'A' && c <= 'Z') || c == '_';
}
bool localSign(char c) {
    return std::string_view("-!#$%&'*+/=?^`{}|~").find(c) != std::string_view::npos;
}

// A dot is refused only when another dot follows it, and the test of the last character rules out
// a closing one: "a.b" passes, "a..b" and "a." fail.
bool unquotedLocal(std::string_view s) {
    if (s.empty() || !lowerAlnum(s.front()) || !lowerAlnum(s.back())) return false;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.') {
            if (i + 1 < s.size() && s[i + 1] == '.') return false;
        } else if (!word(c) && !localSign(c)) {
            return false;
        }
    }
    return true;
}

// "[d.d.d.d]" with one to three digits per group.
bool bracketedIpv4(std::string_view s) {
    if (s.size() < 2 || s.front() != '[' || s.back() != ']') return false;
    s = s.substr(1, s.size() - 2);
    int groups = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        while (i < s.size() && digit(s[i])) ++i;
        std::size_t len = i - start;
        if (len < 1 || len > 3) return false;
        ++groups;
        if (groups == 4) return i == s.size();
        if (i >= s.size() || s[i] != '.') return false;
        ++i;
    }
}

bool topLevel(std::string_view s) {
    if (s.size() < 2 || s.size() > 24 || !lowerAlnum(s.front()) || !lowerAlnum(s.back())) return false;
    for (char c : s)
        if (!lowerAlnum(c) && c != '-') return false;
    return true;
}

bool dottedDomain(std::string_view s) {
    std::size_t lastDot = s.rfind('.');
    if (lastDot == std::string_view::npos || !topLevel(s.substr(lastDot + 1))) return false;
    // The slice keeps the last dot, so each label ends in one and the find below cannot fail.
    // "mail.example.com" gives "mail.example.", read as "mail" and "example"; ".com" gives an
    // empty label and is refused.
    std::string_view labels = s.substr(0, lastDot + 1);
    std::size_t i = 0;
    while (i < labels.size()) {
        std::size_t dot = labels.find('.', i);
        std::string_view label = labels.substr(i, dot - i);
        if (label.empty() || !lowerAlnum(label.front())) return false;
        for (char c : label)
            if (!word(c) && c != '-') return false;
        i = dot + 1;
    }
    return true;
}

bool domain(std::string_view s) {
    if (!s.empty() && s.front() == '[') return bracketedIpv4(s);
    return dottedDomain(s);
}

}  // namespace

bool isValidEmail(const std::string& email) {
    std::string_view s(email);
    if (!s.empty() && s.front() == '"') {
        // The quoted local part ends at any '"@' whose quote is not escaped; the first split that
        // leaves a valid domain wins.
        for (std::size_t p = 2; p + 1 < s.size(); ++p) {
            // Since p starts at 2, at least one character stands between the quotes, and s[p - 1]
            // visits each of them in turn.
            if (s[p - 1] == '\n') return false;
            if (s[p] == '"' && s[p + 1] == '@' && s[p - 1] != '\\' && domain(s.substr(p + 2))) return true;
        }
        return false;
    }
    std::size_t at = s.find('@');
    if (at == std::string_view::npos) return false;
    return unquotedLocal(s.substr(0, at)) && domain(s.substr(at + 1));
}

namespace {
std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" counts once although
    // it takes two bytes.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

bool isValidRegistration(const std::string& email, const std::string& password, const std::string& nickname) {
    return isValidEmail(email) && codePoints(password) >= 6 && !nickname.empty();
}

std::string newGuestIdentifier() {
    std::random_device source;
    std::uint8_t b[16];
    for (int i = 0; i < 16; i += 4) {
        std::uint32_t v = source();
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4: random
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 hexadecimal digits, 4 hyphens and the closing zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

std::string newGuestNickname() {
    // Seeded once, on the first call; later calls continue the same sequence and share its state
    // without a lock.
    static std::mt19937 draw{std::random_device{}()};
    std::uniform_int_distribution<int> digitDraw(0, 8);
    std::string name = "Guest";
    for (int i = 0; i < 6; ++i) name += static_cast<char>('0' + digitDraw(draw));
    return name;
}

}  // namespace game
