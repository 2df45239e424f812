#include "platform/fakes/fake_tokens.h"

#include <fmt/format.h>

namespace brimvale::platform {

FakeTokens::FakeTokens(std::string prefix, std::string appId, std::string appVersion)
    : prefix_(std::move(prefix)), appId_(std::move(appId)), appVersion_(std::move(appVersion)) {}

std::string FakeTokens::issue(const std::string& playerId) {
    auto token = fmt::format("{}-{}-{}", prefix_, tokens_.size() + 1, playerId);
    tokens_[token] = playerId;
    return token;
}

AuthenticationValues FakeTokens::authValuesFor(const std::string& playerId) {
    AuthenticationValues values;
    values.userId = playerId;
    values.addAuthParameter("username", playerId);
    values.addAuthParameter("Token", issue(playerId));
    return values;
}

std::string FakeTokens::refusal(const wire::Authenticate& auth, std::string& userId) const {
    std::string username;
    std::string token;
    for (const auto& v : auth.auth_values()) {
        if (v.key() == "username") username = v.value();
        if (v.key() == "Token") token = v.value();
    }
    if (auth.app_id() != appId_) return "unknown application id";
    if (auth.app_version() != appVersion_) return "game version is not served";
    const auto known = tokens_.find(token);
    if (known == tokens_.end()) return "invalid or expired token";
    if (known->second != username) return "token was issued to another player";
    userId = username;
    return {};
}

}  // namespace brimvale::platform
