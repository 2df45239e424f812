// Where a local ad network draws what it shows: a full-screen creative with a close button, and a
// rewarded video's countdown screen that can be skipped. The program implements it on the engine
// (wiring/ads); LocalAdNetwork calls it.
//
// Threads: main thread only. Each show ends in exactly one call of its callback, later, from a frame,
// never from inside the show call.
#pragma once

#include <functional>
#include <string>

namespace brimvale::platform {

// What the network serves for one showing.
struct AdCreative {
    std::string headline;
    std::string body;
    std::string color;  // "#rrggbb", the creative's background
    int seconds = 0;    // a video's length; 0 for an interstitial
};

class AdScreen {
public:
    virtual ~AdScreen() = default;
    // `closed` runs when the player closes the creative.
    virtual void showCreative(const AdCreative& creative, std::function<void()> closed) = 0;
    // Counts `creative.seconds` down; `ended(true)` when the count reached zero and the player closed the
    // screen, `ended(false)` when the player skipped it before.
    virtual void showVideo(const AdCreative& creative, std::function<void(bool watchedToEnd)> ended) = 0;
};

}  // namespace brimvale::platform
