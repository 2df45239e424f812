// FakeSocialNetwork: an in-process SocialNetwork for the game's unit tests. The test sets what the SDK
// start and the login end in and what each graph query answers; every callback runs from poll(), as
// from the real client. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/social/social_network.h"

namespace brimvale::platform {

class FakeSocialNetwork final : public SocialNetwork {
public:
    // What the next init() and login end in.
    bool initSucceeds = true;
    SocialLoginResult loginResult;
    SocialAccessToken loginToken{"fake-token", "10001", {}};
    // The answer to a query, by the query text; a query without one answers an error.
    std::map<std::string, SocialGraphResult> answers;

    // The answer given to the next share requests, and the requests made.
    ShareResult answer;
    std::vector<ShareLinkRequest> requests;
    // The answer given to the next game invitations, and the invitations sent.
    AppRequestResult appRequestAnswer;
    std::vector<AppRequest> appRequests;

    // What the game asked for.
    int initCalls = 0;
    int activateCalls = 0;
    std::vector<std::vector<std::string>> loginPermissions;
    std::vector<std::string> queries;
    std::function<void(bool)> hideCallback;

    void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) override;
    bool isInitialized() const override { return initialized_; }
    void activateApp() override { ++activateCalls; }
    void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialLoginResult&)> done) override;
    bool isLoggedIn() const override { return token_.has_value(); }
    std::optional<SocialAccessToken> currentAccessToken() const override { return token_; }
    void logOut() override { token_.reset(); }
    void graphGet(const std::string& query, std::function<void(const SocialGraphResult&)> done) override;
    void shareLink(const ShareLinkRequest& request, std::function<void(const ShareResult&)> done) override;
    void appRequest(const AppRequest& request, std::function<void(const AppRequestResult&)> done) override;
    void poll() override;
    std::size_t pending() const { return due_.size(); }

    // A token kept from an earlier run.
    void keepToken(SocialAccessToken token) { token_ = std::move(token); }

private:
    bool initialized_ = false;
    std::optional<SocialAccessToken> token_;
    std::deque<std::function<void()>> due_;
};

}  // namespace brimvale::platform
