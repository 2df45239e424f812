// brimvale-server: the backend, house ads, and the realtime room and chat services, on one port.
// Reads its settings (--config FILE, BRIMVALE_* variables), opens the store, serves until SIGTERM or SIGINT,
// then stops gracefully: requests in progress are answered and the database is closed cleanly.
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <CLI/CLI.hpp>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

#include "server/ads/ad_network.h"
#include "server/ads/house_ads.h"
#include "server/backend/backend_api.h"
#include "server/backend/mailer.h"
#include "server/backend/password_hasher.h"
#include "server/backend/social_verifier.h"
#include "server/chat/chat_service.h"
#include "server/config/server_config.h"
#include "server/http/http_server.h"
#include "server/realtime/room_service.h"
#include "server/social/social_emulator.h"
#include "server/storage/store_factory.h"
#include "server/tls/server_tls.h"
#include "server/tokens/crypto.h"
#include "server/tokens/realtime_token.h"
#include "server/tokens/token_secret.h"
#include "server/ws/token_verifier.h"

using namespace brimvale::server;

namespace {

// Wires the whole server together in main: settings, then storage, then the HTTP listener with its
// router, then the realtime services, then the backend. The objects live as locals of main and
// refer to one another by reference, so their declaration order and the shutdown order both
// matter. Binding and starting are separate steps, because the backend needs the bound port and
// requests need the backend. A setup step that fails logs the reason and returns 2. Once running,
// the main thread only waits for a signal, while schedulePurge re-arms its timer to drop expired
// sessions every ten minutes.
void schedulePurge(boost::asio::steady_timer& timer, BackendApi& api) {
    timer.expires_after(std::chrono::minutes(10));
    // The handler holds references, so the timer and the backend must outlive the pending wait.
    // Re-arming from inside it queues a new wait and does not deepen the stack.
    timer.async_wait([&timer, &api](const boost::system::error_code& ec) {
        // Cancelling the timer arrives here as an error; returning without re-arming is what ends
        // the chain at shutdown.
        if (ec) return;
        api.purgeExpiredSessions();
        schedulePurge(timer, api);
    });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"brimvale-server: backend, house ads and realtime services"};
    std::string configPath;
    int threads = -1;
    // -1 means not given, because 0 is a real choice for the port.
    int port = -1;
    std::string dataDir;
    app.add_option("--config", configPath, "TOML settings file (default: brimvale-server.toml if present)");
    app.add_option("--threads", threads, "listener threads (default: number of cores)");
    app.add_option("--port", port, "port to listen on (0 = any free port)");
    app.add_option("--data-dir", dataDir, "folder for the database, secrets, outbox");
    CLI11_PARSE(app, argc, argv);

    // Every thread started from here on inherits the blocked signals; the main thread waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // A signal that arrives during startup stays pending and is picked up by sigwait at the end,
    // so the server finishes starting and then stops in the normal way.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto logger = spdlog::stderr_color_mt("brimvale");
    spdlog::set_default_logger(logger);
    spdlog::set_pattern("%Y-%m-%dT%H:%M:%S.%e%z level=%l msg=\"%v\"");

    bool explicitConfig = !configPath.empty();
    ConfigResult loaded = loadServerConfig(explicitConfig ? configPath : "brimvale-server.toml",
                                           explicitConfig, processEnvironment());
    if (!loaded.ok) {
        spdlog::critical("{}", loaded.error);
        return 2;
    }
    ServerConfig config = loaded.config;
    // The command line wins over the file and the environment. With --threads 0 the configured
    // count stays, while --port 0 does replace the configured port.
    if (threads > 0) config.threads = threads;
    if (port >= 0 && port <= 65535) config.port = static_cast<std::uint16_t>(port);
    // Made absolute so that the paths derived from it do not depend on the working folder later.
    if (!dataDir.empty()) config.dataDir = std::filesystem::absolute(dataDir);
    spdlog::set_level(spdlog::level::from_str(config.logLevel));

    std::error_code ec;
    std::filesystem::create_directories(config.dataDir, ec);
    ::chmod(config.dataDir.c_str(), 0700);
    if (ec) {
        spdlog::critical("cannot create the data directory {}: {}", config.dataDir.string(), ec.message());
        return 2;
    }
    TokenSecretResult secret = loadOrCreateTokenSecret(config.tokenSecret, config.dataDir);
    if (!secret.ok) {
        spdlog::critical("{}", secret.error);
        return 2;
    }

    StoreOpenResult opened = openStore(config.databaseUrl, config.sqlitePath(), config.poolSize);
    if (!opened.store) {
        spdlog::critical("{}", opened.error);
        return 2;
    }
    // main owns the store and the backend only receives a reference, so it may be released only
    // when no backend work can still be running.
    std::unique_ptr<Store> store = std::move(opened.store);
    spdlog::info("store={} data_dir={}", store->kind(), config.dataDir.string());

    RealtimeToken realtimeTokens(secret.secret);
    PasswordHasher hasher(config.argonMemoryKiB, config.argonIterations);
    Mailer mailer(MailerOptions{config.smtpHost, config.smtpPort, config.mailFrom, config.outboxDir()});
    if (config.smtpHost.empty()) spdlog::info("mail goes to the outbox {}", config.outboxDir().string());

    boost::asio::thread_pool workers(static_cast<std::size_t>(config.workers));
    // The social verifier and the backend are made once the port is bound: with the social emulator on,
    // the verifier asks this very server, whose port may be picked at bind time.
    std::optional<SocialVerifier> socialVerifier;
    std::optional<social::SocialEmulator> socialEmulator;
    // Declared empty ahead of the router so that the lambda can capture them by reference; they
    // are filled in before server.start. Locals are destroyed in reverse order, so the backend
    // goes before the verifier it refers to.
    std::optional<BackendApi> backendApi;
    HouseAds houseAds(config.adsStoreId, config.adsShowings, config.adsPictureDir);
    const AdNetwork adNetwork(config.adsVideoSeconds);

    http::Metrics metrics;
    // Captured by reference, so the router sees the later assignment rather than this null.
    const RoomService* roomMetrics = nullptr;  // set once the room service exists, below
    http::Handler router = [&](http::Request request, const std::string& client, http::Respond respond) {
        std::string target(request.target());
        // Routing ignores the query: /metrics?x=1 is matched as /metrics. Without a question mark
        // find gives npos and substr keeps the whole target.
        std::string path = target.substr(0, target.find('?'));
        // The backend gets the respond callback itself and answers through it, while the other
        // routes answer before returning. The dereference relies on backendApi being filled before
        // the server starts.
        if (BackendApi::handles(path))
            return backendApi->handle(std::move(request), client, std::move(respond));
        // With the emulator off this test fails, and its paths fall through to the tests below and
        // finally to the 404.
        if (socialEmulator && social::SocialEmulator::handles(path))
            return respond(socialEmulator->handle(request));
        if (HouseAds::handles(path)) return respond(houseAds.handle(request));
        if (AdNetwork::handles(path)) return respond(adNetwork.handle(request));
        if (path == "/healthz") return respond(http::makeResponse(200, "ok\n", "text/plain; charset=utf-8"));
        if (path == "/metrics") {
            std::string body = metrics.render();
            if (roomMetrics) body += roomMetrics->verifyMetrics();
            return respond(http::makeResponse(200, body, "text/plain; version=0.0.4"));
        }
        respond(http::makeResponse(
            404, R"({"code":404,"status":"NotFound","error":"NotFound","errorMessage":"No such path"})"));
    };

    http::HttpServerOptions options;
    options.host = config.host;
    options.port = config.port;
    options.threads = config.threads;
    options.maxBodyBytes = static_cast<std::uint64_t>(config.maxBodyBytes);
    if (config.tlsEnabled) {
        std::filesystem::path certificateFile = config.tlsCertificateFile;
        std::filesystem::path keyFile = config.tlsKeyFile;
        // No configured certificate selects the development pair. Both paths are then replaced
        // together, since a key has to belong to its certificate.
        if (certificateFile.empty()) {
            tls::DevelopmentCertificate dev =
                tls::loadOrCreateDevelopmentCertificate(config.dataDir, config.host);
            if (!dev.ok) {
                spdlog::critical("{}", dev.error);
                return 2;
            }
            spdlog::warn(
                "tls uses the {} development certificate {} (key {}) sha256={}; clients must be given "
                "it as their CA file",
                dev.created ? "new" : "existing", dev.certificateFile.string(), dev.keyFile.string(),
                dev.fingerprint);
            certificateFile = dev.certificateFile;
            keyFile = dev.keyFile;
        }
        std::string tlsError;
        options.tls = tls::makeServerContext(certificateFile, keyFile, tlsError);
        if (!options.tls) {
            spdlog::critical("{}", tlsError);
            return 2;
        }
        spdlog::info("tls on certificate={}", certificateFile.string());
    }
    // The router refers to locals declared above, which therefore outlive the server.
    http::HttpServer server(options, router, metrics);

    // The realtime room and chat services share the port: WebSocket upgrades on /realtime and /chat.
    const WsLimits wsLimits = config.wsLimits();
    RoomServiceConfig roomConfig;
    roomConfig.appId = config.realtimeAppId;
    roomConfig.gameVersion = config.gameVersion;
    roomConfig.limits = wsLimits;
    roomConfig.verifyToken = verifierFor(realtimeTokens);
    parseVerifyMode(config.realtimeVerify, roomConfig.verify);  // checked when the config was read
    roomConfig.verifyThreads = static_cast<unsigned>(config.verifyThreads);
    roomConfig.photonDisconnectTimeout = std::chrono::milliseconds(config.photonDisconnectTimeoutMs);
    // Rooms run on the server's own io context, so they must be created after the server and are
    // destroyed before it.
    RoomService rooms(server.ioContext(), roomConfig);
    roomMetrics = &rooms;
    // The match operations of the backend check fees and results against the live rooms.
    auto liveRooms = [&rooms](const std::string& roomName) -> std::optional<MatchRoom> {
        // An unknown room gives nullopt, which tells the caller that no such room is live.
        std::optional<RoomView> view = rooms.roomView(roomName);
        if (!view) return std::nullopt;
        MatchRoom room{view->instanceId, view->playerIds, std::nullopt};
        // The table number is optional: if tbl is absent or holds something other than a 32-bit
        // integer, room.table stays empty.
        auto table = view->properties.find("tbl");
        if (table != view->properties.end()) {
            if (const auto* number = std::get_if<std::int32_t>(&table->second)) room.table = *number;
        }
        return room;
    };
    ChatServiceConfig chatConfig;
    chatConfig.appId = config.chatAppId;
    chatConfig.appVersion = config.gameVersion;
    // Chat has its own app id but is given the realtime one for tokens, as its verifier is built
    // from the same realtimeTokens object.
    chatConfig.tokenAppId = config.realtimeAppId;
    chatConfig.limits = wsLimits;
    chatConfig.verifyToken = verifierFor(realtimeTokens);
    ChatService chat(server.ioContext(), chatConfig);
    server.addUpgradeHandler("/realtime", [&rooms](http::UpgradedStream stream, http::Request request) {
        rooms.accept(std::move(stream), std::move(request));
    });
    server.addUpgradeHandler("/chat", [&chat](http::UpgradedStream stream, http::Request request) {
        chat.accept(std::move(stream), std::move(request));
    });

    // The reset link names the bound port, known once bound; the config is read by the listener and
    // worker threads, so it is complete before they start.
    std::string error;
    // Binding fixes the port without serving yet, which leaves room to finish the config and build
    // the backend.
    if (!server.bind(error)) {
        spdlog::critical("{}", error);
        return 2;
    }
    // Uses server.port() and not config.port: with port 0 configured and 40123 picked at bind
    // time, the link carries 40123.
    if (config.resetUrlBase.empty()) {
        config.resetUrlBase = (config.tlsEnabled ? "https://" : "http://") + config.host + ":" +
                              std::to_string(server.port()) + "/v1/ResetPassword";
    }
    if (config.socialEmulator) {
        const std::string base = "http://" + config.host + ":" + std::to_string(server.port()) + "/graph";
        if (config.socialAppId.empty()) config.socialAppId = "brimvale-emulator";
        // Sixteen random bytes become 32 hex digits, new at each start. The emulator and the
        // verifier below both read this value, so they agree.
        if (config.socialAppSecret.empty()) config.socialAppSecret = crypto::toHex(crypto::randomBytes(16));
        if (config.socialGraphBaseUrl.empty()) config.socialGraphBaseUrl = base;
        socialEmulator.emplace(config.socialAppId, config.socialAppSecret, base);
        spdlog::info("social network emulator at {}", base);
    }
    // Has to follow the emulator block, which may fill in the three settings read here.
    socialVerifier.emplace(config.socialGraphBaseUrl, config.socialAppId, config.socialAppSecret);
    backendApi.emplace(config, *store, realtimeTokens, hasher, mailer, *socialVerifier, workers);
    // Set before start, since requests can reach the backend from other threads after that.
    backendApi->setMatchRooms(liveRooms);
    if (!server.start(error)) {
        spdlog::critical("{}", error);
        return 2;
    }
    boost::asio::steady_timer purgeTimer(server.ioContext());
    // The timer first fires after ten minutes, so sessions that expired while the server was down
    // are purged at once here.
    backendApi->purgeExpiredSessions();
    schedulePurge(purgeTimer, *backendApi);

    // A machine-readable line for scripts and tests that start the server on port 0.
    std::printf("listening on %s:%u\n", config.host.c_str(), static_cast<unsigned>(server.port()));
    // Output to a pipe is buffered, so without the flush a waiting script might not see the line
    // until exit. The log goes to stderr and stays out of its way.
    std::fflush(stdout);
    spdlog::info("listening host={} port={} threads={} workers={}", config.host, server.port(),
                 config.threads, config.workers);

    int received = 0;
    sigwait(&signals, &received);
    spdlog::info("signal={} stopping", received);
    // Posted so that the cancel runs on the io context where the timer's handler runs, and before
    // server.stop.
    boost::asio::post(server.ioContext(), [&purgeTimer] { purgeTimer.cancel(); });
    rooms.stop();
    chat.stop();
    server.stop();
    // Waits for work already handed to the pool, which may still use the store; the store is
    // therefore released only afterwards.
    workers.join();
    store.reset();
    spdlog::info("stopped cleanly");
    return 0;
}
