/*
 * Creates, drives and tears down the clients of one service kind. Each make function fills in the
 * members its kind has and leaves the others null, and the accessors and poll() work from those
 * null members instead of asking for the kind each time. Settings come from the in-process
 * services when they exist and otherwise from the stored server address, which parse() can produce
 * from a URL. Later members may depend on earlier ones, so construction runs from the fakes or the
 * backend towards the ads and destruction runs the other way.
 */
#include "wiring/services.h"

#include <charconv>

#include "platform/fakes/fake_backend.h"
#include "platform/fakes/fake_chat_service.h"
#include "platform/fakes/fake_realtime_service.h"
#include "platform/fakes/fake_social_network.h"
#include "platform/net/backend_http_client.h"
#include "platform/net/graph_social_client.h"
#include "platform/net/local_ad_network.h"
#include "platform/net/web_download.h"
#include "platform/net/ws_chat_client.h"
#include "platform/net/ws_realtime_client.h"

namespace brimvale::wiring {

// The in-process services the fake clients talk to, kept with them.
struct Services::Fakes {
    std::shared_ptr<platform::FakeBackendWorld> backendWorld = std::make_shared<platform::FakeBackendWorld>();
    platform::FakeRealtimeService realtime;
    platform::FakeChatService chat;
};

std::optional<ServiceKind> serviceKindNamed(const std::string& name) {
    if (name == "offline") return ServiceKind::Offline;
    if (name == "fakes") return ServiceKind::Fakes;
    if (name == "network") return ServiceKind::Network;
    return std::nullopt;
}

std::optional<ServerAddress> ServerAddress::parse(const std::string& url, std::string& error) {
    const std::string plain = "http://";
    const std::string secure = "https://";
    // compare() clamps to the length of `url`, so a string shorter than the scheme is simply
    // unequal.
    const bool tls = url.compare(0, secure.size(), secure) == 0;
    // Without one of the two schemes, matched in lower case, `rest` stays empty and the form check
    // below refuses the URL.
    std::string rest = tls                                        ? url.substr(secure.size())
                       : url.compare(0, plain.size(), plain) == 0 ? url.substr(plain.size())
                                                                  : "";
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    // The last colon separates the port, so "[::1]:8080" splits into "[::1]" and "8080".
    const auto colon = rest.rfind(':');
    if (rest.empty() || colon == std::string::npos || colon == 0 || rest.find('/') != std::string::npos) {
        error = "server URL \"" + url + "\" is not of the form http://host:port or https://host:port";
        return std::nullopt;
    }
    unsigned port = 0;
    const char* first = rest.data() + colon + 1;
    const char* last = rest.data() + rest.size();
    auto [end, ec] = std::from_chars(first, last, port);
    // The whole text after the colon must be a number from 1 to 65535. "80a" stops before `last`,
    // "70000" parses but is too large, and an empty port or one too big for unsigned sets `ec`.
    if (ec != std::errc() || end != last || first == last || port == 0 || port > 65535) {
        error = "server URL \"" + url + "\" has no valid port";
        return std::nullopt;
    }
    return ServerAddress{rest.substr(0, colon), static_cast<std::uint16_t>(port), tls, {}};
}

Services::Services(ServiceKind kind) : kind_(kind) {}

// The clients go before the in-process services they are attached to.
Services::~Services() {
    ads_.reset();
    web_.reset();
    social_.reset();
    chat_.reset();
    realtime_.reset();
    backend_.reset();
    fakes_.reset();
}

platform::RealtimeSettings Services::realtimeSettings(const std::string& playerId) {
    // The fakes are asked first because server_ is filled in for the network kind only.
    if (fakes_) return fakes_->realtime.settingsFor(playerId);
    platform::RealtimeSettings s;
    s.host = server_.host;
    s.port = server_.port;
    s.authValues.userId = playerId;
    return s;
}

platform::ChatSettings Services::chatSettings(const std::string& playerId) {
    if (fakes_) return fakes_->chat.settingsFor(playerId);
    platform::ChatSettings s;
    s.host = server_.host;
    s.port = server_.port;
    s.authValues.userId = playerId;
    return s;
}

std::unique_ptr<platform::ChatClient> Services::makeChatClient(platform::ChatListener* listener) {
    // fakes_ exists only for the fake kind, so it serves as the test for it; the offline kind
    // falls through both checks to nullptr.
    if (fakes_) return fakes_->chat.makeClient(listener);
    if (kind_ == ServiceKind::Network)
        return std::make_unique<platform::WsChatClient>(
            listener, platform::ClientTlsOptions{server_.tls, server_.caFile});
    return nullptr;
}

void Services::poll() {
    // Every client may be null, so one step serves all kinds; offline it does nothing.
    if (backend_) backend_->poll();
    if (realtime_) realtime_->service();
    if (chat_) chat_->service();
    if (social_) social_->poll();
    if (web_) web_->poll();
    if (ads_) ads_->poll();
}

platform::InterstitialNetwork* Services::interstitials() const {
    // One LocalAdNetwork serves both ad interfaces. The conversion to the base needs its full
    // type, which the header only forward-declares.
    return ads_.get();
}

platform::RewardedVideoService* Services::rewardedVideos() const {
    return ads_.get();
}

void Services::setAdScreen(platform::AdScreen* screen) {
    if (ads_) ads_->setScreen(screen);
}

std::string Services::houseAdsUrl() const {
    if (kind_ != ServiceKind::Network) return {};
    return std::string(server_.tls ? "https://" : "http://") + server_.host + ":" +
           std::to_string(server_.port) + "/ServerPlay/default.php?";
}

std::unique_ptr<Services> makeOfflineServices() {
    // Plain new, because the private constructor is open to this friend function but not to
    // std::make_unique.
    return std::unique_ptr<Services>(new Services(ServiceKind::Offline));
}

std::unique_ptr<Services> makeFakeServices(platform::ChatListener* chatListener) {
    std::unique_ptr<Services> s(new Services(ServiceKind::Fakes));
    // Must come first: the backend, realtime and chat clients below are made from it.
    s->fakes_ = std::make_unique<Services::Fakes>();
    s->backend_ = std::make_unique<platform::FakeBackend>(s->fakes_->backendWorld);
    s->realtime_ = s->fakes_->realtime.makeClient();
    s->chat_ = s->fakes_->chat.makeClient(chatListener);
    s->social_ = std::make_unique<platform::FakeSocialNetwork>();
    return s;
}

std::unique_ptr<Services> makeNetworkServices(const ServerAddress& server,
                                              platform::ChatListener* chatListener,
                                              const SocialSettings& social) {
    std::unique_ptr<Services> s(new Services(ServiceKind::Network));
    s->server_ = server;
    platform::BackendHttpClientOptions backend;
    backend.host = server.host;
    backend.port = server.port;
    // The backend, realtime and chat clients get the same TLS choice and CA file.
    const platform::ClientTlsOptions tls{server.tls, server.caFile};
    backend.tls = tls;
    s->backend_ = std::make_unique<platform::BackendHttpClient>(backend);
    s->realtime_ = std::make_unique<platform::WsRealtimeClient>(tls);
    s->chat_ = std::make_unique<platform::WsChatClient>(chatListener, tls);
    platform::GraphSocialClientOptions graph;
    graph.baseUrl = social.graphBaseUrl.empty()
                        ? "http://" + server.host + ":" + std::to_string(server.port) + "/graph"
                        : social.graphBaseUrl;
    graph.testUser = social.testUser;
    graph.loadToken = social.loadToken;
    graph.saveToken = social.saveToken;
    s->social_ = std::make_unique<platform::GraphSocialClient>(graph);
    s->web_ = std::make_unique<platform::WebDownload>();
    // Dereferences web_, so the download has to be created before the ad network.
    s->ads_ = std::make_unique<platform::LocalAdNetwork>(
        *s->web_,
        std::string(server.tls ? "https://" : "http://") + server.host + ":" + std::to_string(server.port));
    return s;
}

}  // namespace brimvale::wiring
