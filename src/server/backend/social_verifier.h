// Checks a social-network access token against the configured Graph-style service: its token-check
// endpoint (GET {base}/debug_token?input_token=…&access_token={app id}|{app secret}) must say the token is
// valid for our app, and names the user; the user's friends who use the app come from
// GET {base}/{user}/friends?access_token=…. Blocking (run off the listener); thread-safe.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace brimvale::server {

struct SocialIdentity {
    bool valid = false;
    bool unavailable = false;  // the service could not be asked (as opposed to refusing the token)
    std::string userId;
    std::vector<std::string> friendIds;
};

class SocialVerifier {
public:
    // `baseUrl` is http://host[:port][/prefix]. Empty disables verification (every token is refused).
    SocialVerifier(std::string baseUrl, std::string appId, std::string appSecret,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

    bool enabled() const { return !host_.empty(); }
    SocialIdentity verify(const std::string& accessToken) const;

private:
    bool get(const std::string& target, std::string& body) const;

    std::string host_;
    std::string port_;
    std::string prefix_;
    std::string appId_;
    std::string appSecret_;
    std::chrono::milliseconds timeout_;
};

// Percent-encodes every byte outside the unreserved set of RFC 3986.
std::string urlEncode(const std::string& text);

}  // namespace brimvale::server
