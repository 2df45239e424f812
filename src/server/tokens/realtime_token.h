// Signed authentication tokens for the realtime room and chat services. The backend issues them to a
// logged-in player for one realtime application id; the room and chat services verify them.
// Format: base64url(JSON {"pid","app","exp"}) "." base64url(HMAC-SHA-256(secret, first part)).
// Immutable after construction: issue and verify may be called from any thread at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brimvale::server {

struct RealtimeTokenClaims {
    std::string playerId;
    std::string appId;
    std::int64_t expiry = 0;  // seconds since the Unix epoch; the token is valid strictly before it
};

class RealtimeToken {
public:
    // `secret` is the signing key (at least 32 bytes is advisable); it is never written anywhere.
    explicit RealtimeToken(std::string secret);

    std::string issue(std::string_view playerId, std::string_view appId, std::chrono::seconds ttl) const;
    std::string issue(std::string_view playerId, std::string_view appId, std::chrono::seconds ttl,
                      std::chrono::system_clock::time_point now) const;

    // The claims when the signature holds, the application id equals `expectedAppId` and `now` is before
    // the expiry; nullopt for anything else (malformed, tampered, other app, expired). Never throws.
    std::optional<RealtimeTokenClaims> verify(std::string_view token, std::string_view expectedAppId,
                                              std::chrono::system_clock::time_point now) const;
    std::optional<RealtimeTokenClaims> verify(std::string_view token, std::string_view expectedAppId) const;

private:
    std::string secret_;
};

}  // namespace brimvale::server
