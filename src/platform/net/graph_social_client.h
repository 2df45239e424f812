// SocialNetwork over a Graph-style HTTP API (brimvale-server's social emulator in development and
// tests): GET {base}/<query>&access_token=…; logging in asks the emulator for the access token of a
// configured test user (POST {base}/test_users/login). The token is kept across runs by the keeper the
// program hands in. Asynchronous Beast calls on an io_context run only from poll(): no threads. Every
// call ends in exactly one callback from poll(); transport errors, HTTP errors and unreadable answers
// end with an error text. Main thread only.
#pragma once

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/social/social_network.h"

namespace brimvale::platform {

struct GraphSocialClientOptions {
    std::string baseUrl;   // http://host:port[/prefix]
    std::string testUser;  // the emulator's test user that login signs in as (created when missing)
    std::chrono::milliseconds timeout{10000};
    // Where the access token is kept between runs ("<user id> <token>"); both optional.
    std::function<std::string()> loadToken;
    std::function<void(const std::string&)> saveToken;
};

class GraphSocialClient final : public SocialNetwork {
public:
    explicit GraphSocialClient(GraphSocialClientOptions options);
    ~GraphSocialClient() override;

    void init(std::function<void()> onInitComplete, std::function<void(bool gameShown)> onHideUnity) override;
    bool isInitialized() const override { return initialized_; }
    void activateApp() override {}
    void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialLoginResult&)> done) override;
    bool isLoggedIn() const override { return token_.has_value(); }
    std::optional<SocialAccessToken> currentAccessToken() const override { return token_; }
    void logOut() override;
    void graphGet(const std::string& query, std::function<void(const SocialGraphResult&)> done) override;
    // Posts the link to the user's feed (POST /me/feed); the answer's "id" is the post.
    void shareLink(const ShareLinkRequest& request, std::function<void(const ShareResult&)> done) override;
    void appRequest(const AppRequest& request, std::function<void(const AppRequestResult&)> done) override;
    void poll() override;

    // Whether the base URL could be read (an unusable one makes init() fail).
    bool configured() const { return !host_.empty(); }

private:
    using Answer =
        std::function<void(int status, const std::string& body, const std::string& transportError)>;
    void request(bool post, const std::string& target, std::string body, Answer answer);

    GraphSocialClientOptions options_;
    std::string host_;
    std::uint16_t port_ = 80;
    std::string prefix_;
    boost::asio::io_context io_;
    bool initialized_ = false;
    std::optional<SocialAccessToken> token_;
};

// What a graph answer says: the error text of a failed or unreadable answer, else the fields.
SocialGraphResult readGraphAnswer(int status, const std::string& body);

}  // namespace brimvale::platform
