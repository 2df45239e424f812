// The game's view of an interstitial ad network: an interstitial is created for an ad unit id with its
// four event handlers, loaded, asked whether it is loaded and shown full-screen. Implemented by
// LocalAdNetwork (creatives served by brimvale-server, drawn by the program) and FakeAdNetwork (tests);
// a phone's ad SDK plugs in behind the same interface.
//
// Threads: main thread only. load() and show() return at once; their events run later, from the
// network's poll, never from inside the call. An event handler may destroy the interstitial it belongs to.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace brimvale::platform {

struct InterstitialEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opened;
    std::function<void()> closed;
};

class Interstitial {
public:
    virtual ~Interstitial() = default;
    // Starts loading with a default request; ends in `loaded` or `failedToLoad`.
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    // Shows a loaded interstitial (`opened`, then `closed` when the player leaves it). An interstitial is
    // shown at most once; showing one that is not loaded does nothing.
    virtual void show() = 0;
};

class InterstitialNetwork {
public:
    virtual ~InterstitialNetwork() = default;
    virtual std::unique_ptr<Interstitial> createInterstitial(const std::string& adUnitId,
                                                             InterstitialEvents events) = 0;
};

}  // namespace brimvale::platform
