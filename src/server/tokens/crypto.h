// Small cryptographic helpers of brimvale-server (random bytes, SHA-256, HMAC-SHA-256, base64url,
// constant-time comparison), over OpenSSL. Pure functions, safe to call from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brimvale::server::crypto {

// `count` bytes from the operating system's secure generator. Aborts the process if it fails,
// since no token or ticket may ever be made from weak randomness.
std::string randomBytes(std::size_t count);

std::string sha256(std::string_view data);
std::string hmacSha256(std::string_view key, std::string_view data);

std::string toHex(std::string_view bytes, bool upper = false);

std::string base64UrlEncode(std::string_view bytes);
// Returns nullopt on any character outside the base64url alphabet or a bad length; padding is refused.
std::optional<std::string> base64UrlDecode(std::string_view text);

// Compares in time that depends only on the lengths, never on where the texts differ.
bool constantTimeEqual(std::string_view a, std::string_view b);

}  // namespace brimvale::server::crypto
