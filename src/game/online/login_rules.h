// The account rules of the login screens as plain functions: the registration e-mail check, the
// registration input check, the guest identifier and the guest nickname. Called by PlayFabManager on
// the main thread; pure apart from drawing random numbers.
#pragma once

#include <string>

namespace game {

// The registration e-mail check, case-sensitive over the whole input: a local part that is either a
// double-quoted string or starts and ends with a lowercase letter or digit (word characters, single
// dots and - ! # $ % & ' * + / = ? ^ ` { } | ~ between), "@", then a bracketed IPv4 address or dotted
// labels ending in a 2-24 character lowercase top-level part.
bool isValidEmail(const std::string& email);
// Registration is sent only for a valid e-mail, a password of at least 6 characters and a nickname.
bool isValidRegistration(const std::string& email, const std::string& password, const std::string& nickname);

// A new random 128-bit identifier in canonical lowercase text form (8-4-4-4-12 hexadecimal digits).
// It is the guest account's only credential, so it comes from the system's random source.
std::string newGuestIdentifier();
// "Guest" followed by six digits, each drawn uniformly from 0 to 8.
std::string newGuestNickname();

}  // namespace game
