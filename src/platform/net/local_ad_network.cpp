/*
 * Serves interstitial and rewarded video ads whose creatives are fetched as JSON over HTTP and
 * played on a screen object. One rewarded video is fetched ahead at construction and another each
 * time one is shown, while an interstitial fetches its own creative on load(). Answers come
 * through the WebDownload callbacks, and opened events and refused shows wait in due_ until
 * poll(). Answers may arrive after their requester is gone, so interstitial callbacks share a
 * state object and the video callback holds a weak reference to the network.
 */
#include "platform/net/local_ad_network.h"

#include <spdlog/spdlog.h>

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/net/web_download.h"

namespace brimvale::platform {

namespace {

// The one placement served; for any other name isReady() is false and show() reports Failed.
constexpr const char* kPlacement = "rewardedVideo";

// An ad unit id in a query: unreserved characters as they are, every other byte %-encoded.
std::string queryEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte is unsigned so that both halves index hex correctly: a space, 0x20, becomes "%20".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Accepts only "#" and six hex digits in either case: "#1A2b3C" passes, the short "#fff" does not.
bool isColor(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') return false;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

}  // namespace

std::optional<AdCreative> parseAdCreative(const std::string& body, bool video) {
    const auto json = nlohmann::json::parse(body, nullptr, false);
    // Malformed text parses to a discarded value, which is not an object either, so this test
    // covers both cases.
    if (!json.is_object()) return std::nullopt;
    AdCreative c;
    // Fails on a missing key, a value that is not a string, or text over 200 bytes; the limit
    // counts UTF-8 bytes, not characters.
    const auto text = [&](const char* key, std::string& out) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return out.size() <= 200;
    };
    if (!text("headline", c.headline) || !text("body", c.body) || !text("color", c.color) ||
        !isColor(c.color))
        return std::nullopt;
    if (video) {
        const auto it = json.find("seconds");
        // Only whole JSON numbers pass: 30 is accepted, 30.0 and "30" are not.
        if (it == json.end() || !it->is_number_integer()) return std::nullopt;
        const auto seconds = it->get<std::int64_t>();
        // The range is checked in 64 bits before narrowing; 4294967326 could otherwise turn into
        // 30 as an int.
        if (seconds < 1 || seconds > 300) return std::nullopt;
        c.seconds = static_cast<int>(seconds);
    }
    return c;
}

// An interstitial that can be shown once. What its callbacks need lives in State, held by
// shared_ptr, so an answer or a closing screen can still be handled after the object is destroyed.
// The network is held by reference and must outlive calls to load() and show().
class LocalAdNetwork::LocalInterstitial final : public Interstitial {
public:
    LocalInterstitial(LocalAdNetwork& network, std::string unit, InterstitialEvents events)
        : network_(network), unit_(std::move(unit)), state_(std::make_shared<State>()) {
        state_->events = std::move(events);
    }

    void load() override {
        // Ignored while a request is under way or once a creative is held, even a shown one. After
        // a failure neither is the case, so load() can be tried again.
        if (state_->loading || state_->creative) return;
        state_->loading = true;
        network_.web_.get(network_.baseUrl_ + "/adnetwork/interstitial?unit=" + queryEncode(unit_),
                          [state = state_](std::optional<std::string> body) {
                              state->loading = false;
                              // The handlers are copied: one may destroy this interstitial.
                              if (!body) {
                                  auto failed = state->events.failedToLoad;
                                  if (failed) failed("no answer from the ad network");
                                  return;
                              }
                              state->creative = parseAdCreative(*body, false);
                              if (!state->creative) {
                                  auto failed = state->events.failedToLoad;
                                  if (failed) failed("the ad network's answer is not a creative");
                                  return;
                              }
                              auto loaded = state->events.loaded;
                              if (loaded) loaded();
                          });
    }
    bool isLoaded() const override { return state_->creative && !state_->shown; }
    void show() override {
        // Without a creative or a screen nothing happens and no event is sent; shown stays false,
        // so a later call can still succeed.
        if (!isLoaded() || network_.screen_ == nullptr) return;
        // Set before the screen is called, so a second show() is already refused.
        state_->shown = true;
        // The opened handler waits for the network's next poll(), so it does not run inside
        // show().
        network_.due_.push_back([state = state_] {
            auto opened = state->events.opened;
            if (opened) opened();
        });
        network_.screen_->showCreative(*state_->creative, [state = state_] {
            auto closed = state->events.closed;
            if (closed) closed();
        });
    }

private:
    struct State {
        InterstitialEvents events;
        std::optional<AdCreative> creative;
        bool loading = false;
        bool shown = false;
    };
    LocalAdNetwork& network_;
    std::string unit_;
    std::shared_ptr<State> state_;
};

// self_ holds a pointer to this network and lives exactly as long as it does; a failed lock on a
// weak copy tells a late answer that the network is gone. It must be set before fetchVideo() takes
// that copy.
LocalAdNetwork::LocalAdNetwork(WebDownload& web, std::string baseUrl)
    : web_(web), baseUrl_(std::move(baseUrl)), self_(std::make_shared<LocalAdNetwork*>(this)) {
    fetchVideo();
}

LocalAdNetwork::~LocalAdNetwork() = default;

std::unique_ptr<Interstitial> LocalAdNetwork::createInterstitial(const std::string& adUnitId,
                                                                 InterstitialEvents events) {
    return std::make_unique<LocalInterstitial>(*this, adUnitId, std::move(events));
}

void LocalAdNetwork::fetchVideo() {
    // At most one video request is under way; the flag is cleared when the answer comes, whether
    // it is good or bad.
    if (fetchingVideo_) return;
    fetchingVideo_ = true;
    std::weak_ptr<LocalAdNetwork*> self = self_;
    web_.get(baseUrl_ + "/adnetwork/rewarded?placement=" + kPlacement,
             [self](std::optional<std::string> body) {
                 auto alive = self.lock();
                 if (!alive) return;
                 LocalAdNetwork& network = **alive;
                 network.fetchingVideo_ = false;
                 network.video_ = body ? parseAdCreative(*body, true) : std::nullopt;
                 if (!network.video_) spdlog::warn("ad network: no rewarded video");
             });
}

bool LocalAdNetwork::isReady(const std::string& placement) const {
    return placement == kPlacement && video_.has_value() && screen_ != nullptr;
}

void LocalAdNetwork::show(const std::string& placement, std::function<void(ShowResult)> done) {
    if (!isReady(placement)) {
        // The refusal is queued for poll(), so done does not run before show() has returned.
        due_.push_back([done = std::move(done)] { done(ShowResult::Failed); });
        return;
    }
    // The video is copied and its slot emptied before it plays, so each fetched video is used once
    // and isReady() is false until the next one arrives.
    const AdCreative video = *video_;
    video_.reset();
    screen_->showVideo(video, [done = std::move(done)](bool watchedToEnd) {
        done(watchedToEnd ? ShowResult::Finished : ShowResult::Skipped);
    });
    fetchVideo();
}

void LocalAdNetwork::poll() {
    std::deque<std::function<void()>> now;
    // The queue is swapped out first, so events added by a handler wait for the next poll() and
    // cannot disturb this loop or keep it running forever.
    now.swap(due_);
    for (auto& event : now) event();
}

}  // namespace brimvale::platform
