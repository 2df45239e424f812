#include "platform/fakes/fake_social_network.h"

namespace brimvale::platform {

void FakeSocialNetwork::init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) {
    ++initCalls;
    hideCallback = std::move(onHideUnity);
    due_.push_back([this, done = std::move(onInitComplete)] {
        initialized_ = initSucceeds;
        if (done) done();
    });
}

void FakeSocialNetwork::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                                 std::function<void(const SocialLoginResult&)> done) {
    loginPermissions.push_back(permissions);
    due_.push_back([this, done = std::move(done)] {
        if (loginResult.error.empty() && !loginResult.cancelled) token_ = loginToken;
        done(loginResult);
    });
}

void FakeSocialNetwork::graphGet(const std::string& query,
                                 std::function<void(const SocialGraphResult&)> done) {
    queries.push_back(query);
    due_.push_back([this, query, done = std::move(done)] {
        auto it = answers.find(query);
        if (it != answers.end()) return done(it->second);
        SocialGraphResult r;
        r.error = "no answer for " + query;
        done(r);
    });
}

void FakeSocialNetwork::shareLink(const ShareLinkRequest& request,
                                  std::function<void(const ShareResult&)> done) {
    requests.push_back(request);
    due_.push_back([result = answer, done = std::move(done)] {
        if (done) done(result);
    });
}

void FakeSocialNetwork::appRequest(const AppRequest& request,
                                   std::function<void(const AppRequestResult&)> done) {
    appRequests.push_back(request);
    due_.push_back([result = appRequestAnswer, done = std::move(done)] {
        if (done) done(result);
    });
}

void FakeSocialNetwork::poll() {
    // Callbacks queued while these run wait for the next poll, as real answers would.
    std::deque<std::function<void()>> now;
    now.swap(due_);
    for (auto& f : now) f();
}

}  // namespace brimvale::platform
