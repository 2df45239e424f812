// LocalAdNetwork: the interstitial network and rewarded-video service of a desktop build, served by
// brimvale-server's local ad network (GET /adnetwork/interstitial, /adnetwork/rewarded) and drawn by the
// program's AdScreen. An interstitial loads its creative; a rewarded video is fetched at construction
// and again after each showing, and is ready once it has arrived. Without a screen nothing shows: an
// interstitial's show does nothing and a video fails.
//
// Threads: main thread only. Answers arrive through the WebDownload's poll; the network's own events
// (opened, a failed video) run from poll(). The downloader and the screen must outlive it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_screen.h"
#include "platform/ads/interstitial_network.h"
#include "platform/ads/rewarded_video_service.h"

namespace brimvale::platform {

class WebDownload;

// The creative of an answer body, or nullopt when it is not the network's JSON.
std::optional<AdCreative> parseAdCreative(const std::string& body, bool video);

class LocalAdNetwork final : public InterstitialNetwork, public RewardedVideoService {
public:
    // `baseUrl` is "http://host:port" of the server.
    LocalAdNetwork(WebDownload& web, std::string baseUrl);
    ~LocalAdNetwork() override;

    void setScreen(AdScreen* screen) { screen_ = screen; }

    std::unique_ptr<Interstitial> createInterstitial(const std::string& adUnitId,
                                                     InterstitialEvents events) override;
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement, std::function<void(ShowResult)> done) override;

    void poll();

private:
    class LocalInterstitial;
    void fetchVideo();

    WebDownload& web_;
    std::string baseUrl_;
    AdScreen* screen_ = nullptr;
    std::optional<AdCreative> video_;
    bool fetchingVideo_ = false;
    std::deque<std::function<void()>> due_;
    // Answers that come after the network is gone find this expired.
    std::shared_ptr<LocalAdNetwork*> self_;
};

}  // namespace brimvale::platform
