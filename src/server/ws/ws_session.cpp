/*
 * Turns an Authenticate message into a player name or a refusal; the first failing check returns,
 * so the verifier is asked only when both values are present and the user id agrees.
 */
#include "server/ws/ws_session.h"

namespace brimvale::server {

Credentials checkCredentials(const wire::Authenticate& auth, const TokenVerifier& verifyToken,
                             std::string_view tokenAppId) {
    std::string username;
    std::string token;
    // When a key is repeated, its last value wins.
    for (const auto& v : auth.auth_values()) {
        if (v.key() == "username") username = v.value();
        if (v.key() == "Token") token = v.value();
    }
    if (username.empty() || token.empty())
        return {{}, "authentication values \"username\" and \"Token\" needed"};
    if (!auth.user_id().empty() && auth.user_id() != username) return {{}, "user id differs from username"};
    // Without a verifier the result is nullopt, so the token is refused.
    const auto player = verifyToken ? verifyToken(token, tokenAppId) : std::nullopt;
    if (!player) return {{}, "invalid or expired token"};
    if (*player != username) return {{}, "token was issued to another player"};
    return {std::move(username), {}};
}

}  // namespace brimvale::server
