// Adapts the backend's realtime token module to the verifier the room and chat services take.
// The returned function may be called from any thread at once.
#pragma once

#include <memory>

#include "server/realtime/room_service.h"
#include "server/tokens/realtime_token.h"

namespace brimvale::server {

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
