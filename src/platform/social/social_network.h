// The game's view of the social network: sharing a link on the player's timeline. Implemented by the
// social network's client (later) and FakeSocialNetwork (in-process, for the game's unit tests).
//
// Threads: everything on the main thread. A call returns at once and its continuation runs exactly
// once, later, from poll() (never from inside the call).
#pragma once

#include <functional>
#include <string>

namespace brimvale::platform {

struct ShareLinkRequest {
    std::string link;
    std::string title;
    std::string description;
    std::string pictureUrl;  // empty: no picture
};

// Exactly one of the three outcomes: the player cancelled the dialog, the network refused or failed
// (error holds its message), or the link was shared (postId may be empty: the network does not always
// name the post it made).
struct ShareResult {
    bool cancelled = false;
    std::string error;
    std::string postId;
};

class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;
    virtual void shareLink(const ShareLinkRequest& request, std::function<void(const ShareResult&)> done) = 0;
    // Runs the continuations of the calls made before this poll began.
    virtual void poll() = 0;
};

}  // namespace brimvale::platform
