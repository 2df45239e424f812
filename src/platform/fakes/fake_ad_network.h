// FakeAdNetwork: an in-process interstitial network and rewarded-video service for the game's tests.
// Loads succeed (or fail with a set message) and shown ads close when the test says so; every event
// runs from poll(), never inside a call, as the real networks do. It records what the game asked for
// and counts the rule breaks of a caller: showing an interstitial that is not loaded, showing one twice,
// showing a video that is not ready. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/interstitial_network.h"
#include "platform/ads/rewarded_video_service.h"

namespace brimvale::platform {

class FakeAdNetwork final : public InterstitialNetwork, public RewardedVideoService {
public:
    // Interstitials.
    std::unique_ptr<Interstitial> createInterstitial(const std::string& adUnitId,
                                                     InterstitialEvents events) override;
    // Later loads fail with `message` (empty: they succeed again).
    void failLoads(std::string message) { failMessage_ = std::move(message); }
    // Closes the interstitial on screen (its `closed` event runs at the next poll).
    void closeShownInterstitial();
    bool interstitialOnScreen() const { return onScreen_ != nullptr; }

    // Rewarded videos.
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement, std::function<void(ShowResult)> done) override;
    void setVideoReady(bool ready) { videoReady_ = ready; }
    // How the next shown video ends.
    void setNextVideoResult(ShowResult result) { nextResult_ = result; }

    void poll();

    std::vector<std::string> createdUnits;  // ad unit id of each interstitial created
    int loads = 0;
    int interstitialsShown = 0;
    std::vector<std::string> videosShown;  // placement of each video shown
    int ruleBreaks = 0;

private:
    struct State {
        InterstitialEvents events;
        bool loaded = false;
        bool shown = false;
    };
    class FakeInterstitial;

    std::deque<std::function<void()>> due_;
    std::shared_ptr<State> onScreen_;
    std::string failMessage_;
    bool videoReady_ = true;
    ShowResult nextResult_ = ShowResult::Finished;
};

}  // namespace brimvale::platform
