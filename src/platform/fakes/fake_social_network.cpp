#include "platform/fakes/fake_social_network.h"

namespace brimvale::platform {

void FakeSocialNetwork::shareLink(const ShareLinkRequest& request,
                                  std::function<void(const ShareResult&)> done) {
    requests.push_back(request);
    pending_.emplace_back(answer, std::move(done));
}

void FakeSocialNetwork::poll() {
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& [result, done] : due)
        if (done) done(result);
}

}  // namespace brimvale::platform
