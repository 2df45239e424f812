// The player record's keys and value formats, as plain functions: owned-item lists, the cue in use,
// coin totals, and the coin counters' text. The session manager and the shops call them; the table
// tests pin them. Pure functions, any thread.
#pragma once

#include <optional>
#include <string>

namespace game {

// User-data keys of the player record.
namespace PlayerRecordKeys {
inline constexpr const char* Coins = "Coins";
inline constexpr const char* Cues = "Cues";
inline constexpr const char* Chats = "Chats";
inline constexpr const char* UsedCue = "UsedCue";
inline constexpr const char* PlayerName = "PlayerName";
inline constexpr const char* LoggedType = "LoggedType";
inline constexpr const char* FacebookID = "FacebookID";
inline constexpr const char* PlayerAvatarUrl = "PlayerAvatarUrl";
}  // namespace PlayerRecordKeys

// Values of "LoggedType", in the record and in the stored preferences.
namespace LoggedTypes {
inline constexpr const char* Guest = "Guest";
inline constexpr const char* EmailAccount = "EmailAccount";
inline constexpr const char* Facebook = "Facebook";
}  // namespace LoggedTypes

// Record values of a new account.
inline constexpr const char* kInitialCues = "'0'";
inline constexpr const char* kInitialChats = "";
inline constexpr const char* kInitialUsedCue = "'0';'0';'0';'0'";

struct UsedCue {
    int index = 0;
    int power = 0;
    int aim = 0;
    int time = 0;
};

// "'" + index + "'", the form an owned item takes in its list.
std::string quotedIndex(int index);
// The list with ";'index'" appended: "'0'" + 3 gives "'0';'3'", "" + 2 gives ";'2'".
std::string appendOwnedItem(const std::string& list, int index);
// The list holds the quoted index ("'3'" in "'0';'3'"); "'1'" is not found in "'10'".
bool ownsItem(const std::string& list, int index);

// "'index';'power';'aim';'time'".
std::string formatUsedCue(const UsedCue& cue);
// Splits at ";" and drops every apostrophe; nullopt unless the first four parts are integers.
std::optional<UsedCue> parseUsedCue(const std::string& text);

// A decimal 32-bit integer with an optional leading minus and nothing else; nullopt otherwise.
std::optional<int> parseRecordInt(const std::string& text);

// The coin counters of the menu and the shop: "0" for 0, otherwise the pattern "0,0" (at least two
// digits) with blanks between the thousands: 5 gives "05", 1500 gives "1 500".
std::string coinCounterText(long long coins);

}  // namespace game
