// LocalAdScreen: draws the local ad network's showings in the game's window: a full-screen creative
// with a close button, or a rewarded video's countdown whose button skips it until the count reaches
// zero and closes it after. The screen is a root object above every canvas that survives scene loads,
// so its callback runs exactly once even when a scene changes beneath it. Main thread only; it makes
// its objects in the engine's current scene when a show is asked, and the engine must outlive it.
#pragma once

#include "platform/ads/ad_screen.h"

namespace engine {
class Engine;
}

namespace brimvale::wiring {

class LocalAdScreen final : public platform::AdScreen {
public:
    explicit LocalAdScreen(engine::Engine& engine) : engine_(engine) {}

    void showCreative(const platform::AdCreative& creative, std::function<void()> closed) override;
    void showVideo(const platform::AdCreative& creative,
                   std::function<void(bool watchedToEnd)> ended) override;

private:
    engine::Engine& engine_;
};

}  // namespace brimvale::wiring
