// In-process SocialNetwork for the game's unit tests: records every share request and answers each,
// at the next poll(), with the result set in `answer` when the request was made. Main thread only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/social/social_network.h"

namespace brimvale::platform {

class FakeSocialNetwork final : public SocialNetwork {
public:
    // The answer given to the next requests.
    ShareResult answer;
    std::vector<ShareLinkRequest> requests;

    void shareLink(const ShareLinkRequest& request, std::function<void(const ShareResult&)> done) override;
    void poll() override;
    std::size_t pending() const { return pending_.size(); }

private:
    std::vector<std::pair<ShareResult, std::function<void(const ShareResult&)>>> pending_;
};

}  // namespace brimvale::platform
