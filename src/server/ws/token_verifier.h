// The check of a realtime token that the room and chat services take, and its adapters to the backend's
// realtime token module. A TokenVerifier may be called from any thread at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/tokens/realtime_token.h"

namespace brimvale::server {

// Checks a realtime token for an application; gives the player id it was issued to, or nothing.
using TokenVerifier =
    std::function<std::optional<std::string>(std::string_view token, std::string_view appId)>;

inline TokenVerifier verifierFor(std::shared_ptr<const RealtimeToken> tokens) {
    return [tokens = std::move(tokens)](std::string_view token,
                                        std::string_view appId) -> std::optional<std::string> {
        auto claims = tokens->verify(token, appId);
        if (!claims) return std::nullopt;
        return std::move(claims->playerId);
    };
}

// For a token module that outlives the services (main() keeps it for the whole run).
inline TokenVerifier verifierFor(const RealtimeToken& tokens) {
    return [&tokens](std::string_view token, std::string_view appId) -> std::optional<std::string> {
        auto claims = tokens.verify(token, appId);
        if (!claims) return std::nullopt;
        return std::move(claims->playerId);
    };
}

}  // namespace brimvale::server
