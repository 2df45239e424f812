// The game's view of the social network: the SDK's start, login with read permissions, the current
// access token, graph queries and sharing a link on the player's timeline. Implemented by GraphSocialClient
// (a Graph-style HTTP API at a configured base URL) and FakeSocialNetwork (in-process, for the game's unit
// tests).
//
// Threads: everything on the main thread. A call returns at once; its callback runs later from poll()
// (never from inside the call), exactly once. Do not destroy the client from one of its callbacks.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brimvale::platform {

// The access token of the logged-in social user.
struct SocialAccessToken {
    std::string tokenString;
    std::string userId;
    std::vector<std::string> permissions;
};

// The end of a login attempt: whether the user is now logged in, cancelled, or the error text.
struct SocialLoginResult {
    bool cancelled = false;
    std::string error;  // empty unless the login failed
};

// The answer to a graph query: an error text (empty on success), the answer's top-level string and
// number fields, and the raw answer text.
struct SocialGraphResult {
    std::string error;
    std::map<std::string, std::string> resultDictionary;
    std::string rawResult;
};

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

// A game invitation to friends of the logged-in user who do not play yet.
struct AppRequest {
    std::string message;
    std::vector<std::string> to;  // social user ids
};
// Cancelled by the player, refused or failed (error holds its message), or sent (rawResult is the
// network's answer).
struct AppRequestResult {
    bool cancelled = false;
    std::string error;
    std::string rawResult;
};

class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;

    // Starts the SDK: `onInitComplete` runs once it is done (isInitialized() says whether it worked);
    // `onHideUnity(gameShown)` runs whenever the SDK hides the game behind its own screens or shows it
    // again.
    virtual void init(std::function<void()> onInitComplete,
                      std::function<void(bool gameShown)> onHideUnity) = 0;
    virtual bool isInitialized() const = 0;
    // Tells the network that the app came to the front.
    virtual void activateApp() = 0;

    // Asks the user to log in granting `permissions`.
    virtual void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const SocialLoginResult&)> done) = 0;
    virtual bool isLoggedIn() const = 0;
    // The token of the logged-in user, kept by the client across runs; nullopt when logged out.
    virtual std::optional<SocialAccessToken> currentAccessToken() const = 0;
    // Forgets the token.
    virtual void logOut() = 0;

    // A GET graph query with the current token, e.g. "me?fields=first_name".
    virtual void graphGet(const std::string& query, std::function<void(const SocialGraphResult&)> done) = 0;

    // Shares a link on the logged-in user's timeline.
    virtual void shareLink(const ShareLinkRequest& request, std::function<void(const ShareResult&)> done) = 0;

    // Sends a game invitation with a message to the recipients.
    virtual void appRequest(const AppRequest& request, std::function<void(const AppRequestResult&)> done) = 0;

    // Runs the callbacks that are due. Call once per frame on the main thread.
    virtual void poll() = 0;
};

}  // namespace brimvale::platform
