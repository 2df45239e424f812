// The registration e-mail and input checks, the guest identifier and the guest nickname.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "game/online/login_rules.h"

namespace game {
namespace {

TEST(LoginRules, EmailCheckFollowsTheRegistrationPattern) {
    const std::pair<const char*, bool> cases[] = {
        {"ann@example.org", true},
        {"Ann@example.org", false},  // a capital first letter
        {"ann@example.ORG", false},  // capitals in the last part
        {"ann@eXample.org", true},   // a label may hold capitals after its first character
        {"ann@Example.org", false},
        {"ann@[192.168.0.1]", true},
        {"ann@[192.168.0]", false},
        {"ann@[1920.168.0.1]", false},
        {"a@b.co", true},
        {"a@b.c", false},  // the last part has at least two characters
        {"ann.lee@mail.example.org", true},
        {"ann..lee@example.org", false},
        {"ann.@example.org", false},
        {".ann@example.org", false},
        {"ann_@example.org", false},  // must end in a lowercase letter or digit
        {"a_n+n{x}z@example.org", true},
        {"a_n+n{x}@example.org", false},
        {"ann@example", false},
        {"ann@-example.org", false},
        {"ann@exa_mple.org", true},
        {"ann@example.o-g", true},
        {"ann@example.org-", false},
        {"ann@example.abcdefghijklmnopqrstuvwx", true},    // 24 characters
        {"ann@example.abcdefghijklmnopqrstuvwxy", false},  // 25
        {"\"ann lee\"@example.org", true},
        {"\"ann\\\"@example.org", false},  // the closing quote is escaped
        {"\"\"@example.org", false},       // an empty quoted part
        {"\"a\"b\"@example.org", true},
        {"ann@", false},
        {"@example.org", false},
        {"", false},
        {"ann@example.org\n", false},
    };
    for (auto [email, valid] : cases) EXPECT_EQ(isValidEmail(email), valid) << email;
}

TEST(LoginRules, RegistrationNeedsSixCharactersOfPasswordAndANickname) {
    EXPECT_TRUE(isValidRegistration("ann@example.org", "123456", "A"));
    EXPECT_FALSE(isValidRegistration("ann@example.org", "12345", "A"));
    EXPECT_FALSE(isValidRegistration("ann@example.org", "123456", ""));
    EXPECT_FALSE(isValidRegistration("Ann@example.org", "123456", "A"));
    // Characters, not bytes: five two-byte letters are still five.
    EXPECT_FALSE(isValidRegistration("ann@example.org", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "A"));
}

TEST(LoginRules, GuestIdentifiersAreCanonicalLowercaseAndNeverRepeat) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = newGuestIdentifier();
        EXPECT_EQ(id.size(), 36u);
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(LoginRules, GuestNicknamesAreGuestAndSixDigitsFromZeroToEight) {
    std::set<char> digits;
    for (int i = 0; i < 300; ++i) {
        std::string name = newGuestNickname();
        ASSERT_TRUE(std::regex_match(name, std::regex("Guest[0-8]{6}"))) << name;
        digits.insert(name.begin() + 5, name.end());
    }
    EXPECT_EQ(digits.size(), 9u);  // every digit from 0 to 8 turns up
}

}  // namespace
}  // namespace game
