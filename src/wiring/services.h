// Services: the outside services one game client uses — backend, realtime rooms, chat — of one kind:
// none (offline), the in-process fakes (tests, a game without a server), or the network clients against
// a brimvale-server. Built by the make*Services functions below, owned by the program (or a test),
// polled once per frame from the engine's service pumps. Main thread only; must outlive the engine
// that pumps it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend_service.h"
#include "platform/chat/chat_client.h"
#include "platform/realtime/realtime_client.h"
#include "platform/social/social_network.h"

namespace brimvale::platform {
class WebDownload;
class LocalAdNetwork;
class AdScreen;
class InterstitialNetwork;
class RewardedVideoService;
}  // namespace brimvale::platform

namespace brimvale::wiring {

enum class ServiceKind { Offline, Fakes, Network };

// Parses "offline", "fakes" or "network".
std::optional<ServiceKind> serviceKindNamed(const std::string& name);

// Where a brimvale-server listens: the backend over HTTP, realtime rooms and chat as WebSocket upgrades
// on the same port.
struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;
    bool tls = false;  // https:// (and wss:// for rooms and chat)
    // The CAs that vouch for the server's certificate (PEM); empty: the system's CA store.
    std::string caFile;

    // "http://host:port" or "https://host:port" (a trailing "/" allowed); nullopt with `error` for
    // anything else.
    static std::optional<ServerAddress> parse(const std::string& url, std::string& error);
};

// The social network client's settings: where its Graph-style API is (empty: the server's emulator at
// http://host:port/graph), the emulator's test user a login signs in as, and where the access token is
// kept between runs.
struct SocialSettings {
    std::string graphBaseUrl;
    std::string testUser;
    std::function<std::string()> loadToken;
    std::function<void(const std::string&)> saveToken;
};

class Services {
public:
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services();

    ServiceKind kind() const { return kind_; }
    // nullptr offline.
    platform::BackendService* backend() const { return backend_.get(); }
    platform::RealtimeClient* realtime() const { return realtime_.get(); }
    platform::ChatClient* chat() const { return chat_.get(); }
    // The social network: the emulator's Graph-style API on the server, or the in-process fake.
    platform::SocialNetwork* social() const { return social_.get(); }
    // Web downloads (pictures); nullptr offline and with the fakes.
    platform::WebDownload* web() const { return web_.get(); }
    // The server's local ad network (interstitials and rewarded videos); nullptr offline and with the
    // fakes. It draws through the screen given to setAdScreen, which must outlive these services' use.
    platform::InterstitialNetwork* interstitials() const;
    platform::RewardedVideoService* rewardedVideos() const;
    void setAdScreen(platform::AdScreen* screen);
    // The house-ads server's data script ("…/ServerPlay/default.php?"); empty offline and with the fakes.
    std::string houseAdsUrl() const;

    // What the realtime and chat clients connect with for `playerId`. The fakes give complete settings
    // (they issue their own tokens); the network gives the server's address and the user id, and the
    // caller adds the application id and the backend's realtime token.
    platform::RealtimeSettings realtimeSettings(const std::string& playerId);
    platform::ChatSettings chatSettings(const std::string& playerId);

    // A new chat client of this kind that reports to `listener` (nullptr offline); the caller owns it and
    // runs its service step.
    std::unique_ptr<platform::ChatClient> makeChatClient(platform::ChatListener* listener);

    // The per-frame step: finished backend calls, then realtime and chat notifications.
    void poll();

private:
    friend std::unique_ptr<Services> makeOfflineServices();
    friend std::unique_ptr<Services> makeFakeServices(platform::ChatListener* chatListener);
    friend std::unique_ptr<Services> makeNetworkServices(const ServerAddress& server,
                                                         platform::ChatListener* chatListener,
                                                         const SocialSettings& social);
    struct Fakes;
    explicit Services(ServiceKind kind);

    ServiceKind kind_;
    ServerAddress server_;          // Network only
    std::unique_ptr<Fakes> fakes_;  // Fakes only: the in-process services the clients talk to
    std::unique_ptr<platform::BackendService> backend_;
    std::unique_ptr<platform::RealtimeClient> realtime_;
    std::unique_ptr<platform::ChatClient> chat_;
    std::unique_ptr<platform::SocialNetwork> social_;
    std::unique_ptr<platform::WebDownload> web_;
    std::unique_ptr<platform::LocalAdNetwork> ads_;  // after web_: destroyed before the download it uses
};

// One function per kind, so each kind's construction is in one place. `chatListener` (may be nullptr)
// receives the chat client's notifications and must outlive the services.
std::unique_ptr<Services> makeOfflineServices();
std::unique_ptr<Services> makeFakeServices(platform::ChatListener* chatListener = nullptr);
std::unique_ptr<Services> makeNetworkServices(const ServerAddress& server,
                                              platform::ChatListener* chatListener = nullptr,
                                              const SocialSettings& social = {});

}  // namespace brimvale::wiring
