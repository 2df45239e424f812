/*
 * Makes and checks tokens of two base64url parts joined by a dot, with the HMAC taken over the
 * encoded first part. The overloads without a time read the system clock and forward to those that
 * take `now`. Checking goes from size and shape to the signature and only then to the JSON, so the
 * payload is not parsed until the key has vouched for it. The secret is the only state and is just
 * read.
 */
#include "server/tokens/realtime_token.h"

#include <nlohmann/json.hpp>

#include "server/tokens/crypto.h"

namespace brimvale::server {

namespace {
std::int64_t unixSeconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}
}  // namespace

RealtimeToken::RealtimeToken(std::string secret) : secret_(std::move(secret)) {}

std::string RealtimeToken::issue(std::string_view playerId, std::string_view appId,
                                 std::chrono::seconds ttl) const {
    return issue(playerId, appId, ttl, std::chrono::system_clock::now());
}

std::string RealtimeToken::issue(std::string_view playerId, std::string_view appId, std::chrono::seconds ttl,
                                 std::chrono::system_clock::time_point now) const {
    // At second 1000 with a ttl of 60 this stores exp 1060: verify still accepts at 1059 and
    // refuses from 1060 on.
    nlohmann::json payload = {
        {"pid", std::string(playerId)}, {"app", std::string(appId)}, {"exp", unixSeconds(now) + ttl.count()}};
    std::string body = crypto::base64UrlEncode(payload.dump());
    std::string signature = crypto::base64UrlEncode(crypto::hmacSha256(secret_, body));
    return body + "." + signature;
}

std::optional<RealtimeTokenClaims> RealtimeToken::verify(std::string_view token,
                                                         std::string_view expectedAppId) const {
    return verify(token, expectedAppId, std::chrono::system_clock::now());
}

std::optional<RealtimeTokenClaims> RealtimeToken::verify(std::string_view token,
                                                         std::string_view expectedAppId,
                                                         std::chrono::system_clock::time_point now) const {
    if (token.size() > 4096) return std::nullopt;
    auto dot = token.find('.');
    // Exactly one dot is accepted, so the split into body and signature is unambiguous.
    if (dot == std::string_view::npos || token.find('.', dot + 1) != std::string_view::npos)
        return std::nullopt;
    std::string_view body = token.substr(0, dot);
    auto signature = crypto::base64UrlDecode(token.substr(dot + 1));
    if (!signature || !crypto::constantTimeEqual(*signature, crypto::hmacSha256(secret_, body))) {
        return std::nullopt;
    }
    auto json = crypto::base64UrlDecode(body);
    if (!json) return std::nullopt;
    // The `false` turns parse exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    nlohmann::json payload = nlohmann::json::parse(*json, nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) return std::nullopt;
    auto pid = payload.find("pid");
    auto app = payload.find("app");
    auto exp = payload.find("exp");
    // The types are checked before get<>, which throws on a mismatch.
    if (pid == payload.end() || !pid->is_string() || app == payload.end() || !app->is_string() ||
        exp == payload.end() || !exp->is_number_integer()) {
        return std::nullopt;
    }
    RealtimeTokenClaims claims{pid->get<std::string>(), app->get<std::string>(), exp->get<std::int64_t>()};
    if (claims.appId != expectedAppId || claims.playerId.empty()) return std::nullopt;
    if (unixSeconds(now) >= claims.expiry) return std::nullopt;
    return claims;
}

}  // namespace brimvale::server
