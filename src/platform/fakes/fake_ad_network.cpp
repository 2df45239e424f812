/*
 * Stands in for an ad network by turning requests into queued events that poll() runs. An
 * interstitial and the events queued for it share one State, so an event still has its handlers
 * and flags after the interstitial is destroyed. Videos need no such state: show() queues the
 * callback with its result.
 */
#include "platform/fakes/fake_ad_network.h"

namespace brimvale::platform {

class FakeAdNetwork::FakeInterstitial final : public Interstitial {
public:
    FakeInterstitial(FakeAdNetwork& network, std::shared_ptr<State> state)
        : network_(network), state_(std::move(state)) {}

    void load() override {
        ++network_.loads;
        // The events are copied when they run: a handler may destroy this interstitial.
        network_.due_.push_back([state = state_, fail = network_.failMessage_] {
            if (fail.empty()) {
                state->loaded = true;
                if (state->events.loaded) state->events.loaded();
            } else if (state->events.failedToLoad) {
                state->events.failedToLoad(fail);
            }
        });
    }
    bool isLoaded() const override { return state_->loaded && !state_->shown; }
    void show() override {
        // The loaded flag is set when poll() runs the load event, so show() straight after load()
        // counts as a rule break. The shown flag is not reset, so a second show needs a new
        // interstitial.
        if (!state_->loaded || state_->shown) {
            ++network_.ruleBreaks;
            return;
        }
        state_->shown = true;
        ++network_.interstitialsShown;
        network_.onScreen_ = state_;
        network_.due_.push_back([state = state_] {
            if (state->events.opened) state->events.opened();
        });
    }

private:
    FakeAdNetwork& network_;
    std::shared_ptr<State> state_;
};

std::unique_ptr<Interstitial> FakeAdNetwork::createInterstitial(const std::string& adUnitId,
                                                                InterstitialEvents events) {
    createdUnits.push_back(adUnitId);
    auto state = std::make_shared<State>();
    state->events = std::move(events);
    return std::make_unique<FakeInterstitial>(*this, std::move(state));
}

void FakeAdNetwork::closeShownInterstitial() {
    if (!onScreen_) return;
    // Moving onScreen_ into the event takes the ad off the screen at once, while its handler waits
    // for poll().
    due_.push_back([state = std::move(onScreen_)] {
        auto closed = state->events.closed;
        if (closed) closed();
    });
    onScreen_ = nullptr;
}

bool FakeAdNetwork::isReady(const std::string&) const {
    return videoReady_;
}

void FakeAdNetwork::show(const std::string& placement, std::function<void(ShowResult)> done) {
    videosShown.push_back(placement);
    ShowResult result = nextResult_;
    if (!videoReady_) {
        ++ruleBreaks;
        result = ShowResult::Failed;
    }
    due_.push_back([done = std::move(done), result] { done(result); });
}

void FakeAdNetwork::poll() {
    // Events queued by a running event wait for the next poll, as a frame's would.
    std::deque<std::function<void()>> now;
    now.swap(due_);
    for (auto& event : now) event();
}

}  // namespace brimvale::platform
