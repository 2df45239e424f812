// The local ad network: what the game's interstitial and rewarded-video clients fetch on a desktop
// build, so every advertising path runs for real without an ad SDK.
//   GET /adnetwork/interstitial?unit=<ad unit id>   a creative (JSON: headline, body, color)
//   GET /adnetwork/rewarded?placement=rewardedVideo  a video (the same, plus its length in seconds)
// Stateless after construction; called from the listener threads.
#pragma once

#include <string>
#include <string_view>

#include "server/http/http_server.h"

namespace brimvale::server {

class AdNetwork {
public:
    explicit AdNetwork(int videoSeconds) : videoSeconds_(videoSeconds) {}

    static bool handles(std::string_view path) { return path.rfind("/adnetwork/", 0) == 0; }
    http::Response handle(const http::Request& request) const;

private:
    int videoSeconds_;
};

}  // namespace brimvale::server
