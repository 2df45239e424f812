// The tokens a fake service accepts, issued per player as the backend does for the real services, and
// the authentication check both fakes make: application, game version, a known token issued to the
// player who presents it. Main thread only.
#pragma once

#include <map>
#include <string>

#include "brimvale_wire.pb.h"
#include "platform/realtime/realtime_client.h"

namespace brimvale::platform {

class FakeTokens {
public:
    FakeTokens(std::string prefix, std::string appId, std::string appVersion);

    const std::string& appId() const { return appId_; }
    const std::string& appVersion() const { return appVersion_; }

    // A token accepted for `playerId`.
    std::string issue(const std::string& playerId);
    // Authentication values that present `playerId` with a fresh token.
    AuthenticationValues authValuesFor(const std::string& playerId);
    // Why `auth` is refused, or empty when it is accepted (then `userId` is the player it names).
    std::string refusal(const wire::Authenticate& auth, std::string& userId) const;

private:
    std::string prefix_;
    std::string appId_;
    std::string appVersion_;
    std::map<std::string, std::string> tokens_;  // token -> player id
};

}  // namespace brimvale::platform
