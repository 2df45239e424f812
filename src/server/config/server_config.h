// brimvale-server's settings: defaults, then a TOML file, then BRIMVALE_<SECTION>_<KEY> environment
// variables (each wins over the one before). Loaded once by main() before anything starts; read-only after.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/ws/ws_limits.h"

namespace brimvale::server {

struct ServerConfig {
    // [server]
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;  // 0 picks a free port; the bound one is logged
    int threads = 0;            // listener threads; 0 = number of cores
    int workers = 32;           // threads for blocking work (database writes, password hashing)
    std::string logLevel = "info";
    std::int64_t maxBodyBytes = 64 * 1024;
    // The title the game's logins name (the game's own services.playfab_title_id); others are refused.
    std::string titleId = "B71E4";

    // [tls] The one port speaks TLS (HTTP, house ads, /realtime, /chat) when enabled. Without a certificate
    // a self-signed development certificate is made in the data directory on first run and reused.
    bool tlsEnabled = false;
    std::filesystem::path tlsCertificateFile;  // PEM chain, the server's certificate first
    std::filesystem::path tlsKeyFile;          // PEM private key of that certificate

    // [storage]
    std::filesystem::path dataDir;  // default: "brimvale-data" beside the config file (or the working dir)
    std::string databaseUrl = "sqlite";  // "sqlite", "sqlite:PATH" or "postgresql://..."
    int poolSize = 4;                    // PostgreSQL connections

    // [sessions]
    std::int64_t sessionTtlSeconds = 24 * 3600;  // sliding: each use pushes the expiry out again
    // How long a node trusts its memory of a session before reading it again, so that a logout or a
    // password reset on another node ends the session everywhere within this time.
    std::int64_t sessionRecheckSeconds = 10;

    // [limits]
    int maxKeysPerUpdate = 64;
    int maxKeyLength = 128;
    int maxValueBytes = 16 * 1024;
    int maxKeysPerPlayer = 256;
    int loginsPerMinutePerAccount = 10;
    int loginsPerMinutePerAddress = 300;
    int recoveryPerHourPerAccount = 5;
    int recoveryPerHourPerAddress = 30;

    // [passwords] Argon2id cost; values under OWASP's minimum (19 MiB, 2 passes) are raised to it.
    std::int64_t argonMemoryKiB = 19 * 1024;
    int argonIterations = 2;

    // [tokens]
    std::string tokenSecret;  // empty: a random one is kept in the data directory
    std::int64_t realtimeTokenTtlSeconds = 24 * 3600;

    // [social]
    std::string socialGraphBaseUrl;  // e.g. http://127.0.0.1:9000 ; empty disables social login
    std::string socialAppId;
    std::string socialAppSecret;
    // Serves a social-network emulator under /graph on the server's own port (development and tests);
    // with graph_base_url empty the backend then checks tokens against it.
    bool socialEmulator = false;

    // [mail]
    std::string smtpHost;  // empty: mails are written to the outbox folder in the data directory
    std::uint16_t smtpPort = 25;
    std::string mailFrom = "no-reply@brimvale.invalid";
    std::string resetUrlBase;  // empty: http://<host>:<bound port>/v1/ResetPassword
    std::int64_t resetTtlSeconds = 3600;

    // [realtime] Room and chat services on the same port ("/realtime", "/chat"). The application ids are
    // those the game's own config names, so brimvale-server alone serves the game.
    std::string realtimeAppId = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953";
    std::string chatAppId = "a94e21c6-0b7d-4f38-8e55-12d6c3f7b08e";
    std::string gameVersion = "1.0";
    // The WebSocket limits of both services; the defaults are WsLimits' own.
    std::int64_t heartbeatTimeoutMs = WsLimits{}.heartbeatTimeout.count();
    std::int64_t wsMaxMessageBytes = static_cast<std::int64_t>(WsLimits{}.maxMessageBytes);
    double wsRatePerSecond = WsLimits{}.ratePerSecond;
    double wsRateBurst = WsLimits{}.rateBurst;
    std::int64_t wsMaxQueuedFrames = static_cast<std::int64_t>(WsLimits{}.maxQueuedFrames);
    std::int64_t wsMaxQueuedBytes = static_cast<std::int64_t>(WsLimits{}.maxQueuedBytes);
    bool wsDelayAcks = WsLimits{}.delayAcks;
    // "off", "observe" (violations are logged and counted) or "enforce" (the match also ends against
    // the offender). Off by default: the re-simulation runs the physics library's table without the
    // game table's own handling of the struck cue ball (it passes to the ghost point), so most honest
    // final snapshots still differ from it; observing would log every shot, enforcing would end honest
    // matches.
    std::string realtimeVerify = "off";
    std::int64_t verifyThreads = 2;
    // How long a player whose connection drops keeps its place in a match room; 0: it leaves at once.
    std::int64_t photonDisconnectTimeoutMs = 45000;

    // [ads]
    std::string adsStoreId;
    std::vector<int> adsShowings;
    std::filesystem::path adsPictureDir;  // default: "ads" in the data directory
    int adsVideoSeconds = 5;              // the local ad network's rewarded video, 1..300

    // [economy] The server keeps every player's coins; these are the amounts it changes them by.
    std::int64_t startingCoins = 100;
    // Entry fee of each online table: entry i is table i + 1 (table 0 is offline play and has none).
    // The winner of a match receives twice the fee.
    std::vector<int> tableFees = {100, 250, 500, 1000, 2500, 5000, 10000};  // the menu's tables 1..7
    // Price of each cue by index, the same as the menu's cue cards; cue 0 is owned by every player and
    // is not sold.
    std::vector<int> cuePrices = {0, 25, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000};
    // Price of each quick-chat pack by index.
    std::vector<int> chatPrices = {100, 500, 1000, 5000, 10000, 25000, 50000, 100000};
    std::int64_t adReward = 50;
    int adRewardsPerDay = 10;
    std::int64_t inviteReward = 50;
    int inviteRewardsPerDay = 10;
    std::int64_t shareReward = 50;
    int shareRewardsPerDay = 5;

    // [purchases] Ed25519 public key (base64url, 32 bytes) of the store that signs purchase receipts.
    // Empty: no purchase is credited.
    std::string receiptPublicKey;

    std::filesystem::path sqlitePath() const;
    WsLimits wsLimits() const;
    std::filesystem::path outboxDir() const { return dataDir / "outbox"; }
    bool usesPostgres() const {
        return databaseUrl.rfind("postgresql://", 0) == 0 || databaseUrl.rfind("postgres://", 0) == 0;
    }
};

struct ConfigResult {
    bool ok = false;
    ServerConfig config;
    std::string error;
};

// `path` may be empty (defaults only) or name a missing file only when `mustExist` is false.
// `env` is the environment as name -> value (main passes the process environment).
ConfigResult loadServerConfig(const std::filesystem::path& path, bool mustExist,
                              const std::map<std::string, std::string>& env);

std::map<std::string, std::string> processEnvironment();

}  // namespace brimvale::server
