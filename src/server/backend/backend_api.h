// The backend API: POST /v1/<Operation> with a JSON body, answered with JSON (docs/backend-api.md).
// Accounts and logins, sessions (bearer session tickets), player records, friends, realtime tokens,
// account recovery. Called by the HTTP listener's threads; operations that write or hash passwords run on
// the worker pool so that the listener never waits on a disk or a hash. Thread-safe.
#pragma once

#include <boost/asio/thread_pool.hpp>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/backend/api_error.h"
#include "server/backend/coin_operations.h"
#include "server/backend/mailer.h"
#include "server/backend/password_hasher.h"
#include "server/backend/rate_limiter.h"
#include "server/backend/social_verifier.h"
#include "server/config/server_config.h"
#include "server/http/http_server.h"
#include "server/storage/store.h"
#include "server/tokens/realtime_token.h"

namespace brimvale::server {

class BackendApi {
public:
    BackendApi(const ServerConfig& config, Store& store, const RealtimeToken& realtimeTokens,
               const PasswordHasher& hasher, const Mailer& mailer, const SocialVerifier& social,
               boost::asio::thread_pool& workers);

    // True for the paths this API answers (everything under /v1/).
    static bool handles(std::string_view path) { return path.rfind("/v1/", 0) == 0; }
    void handle(http::Request request, const std::string& clientAddress, http::Respond respond);

    // What the match operations need of the room service; set once before the server serves.
    void setMatchRooms(MatchRoomLookup lookup) { coins_.setMatchRooms(std::move(lookup)); }

    // Removes sessions whose expiry has passed; run now and then from a timer.
    void purgeExpiredSessions();

private:
    struct Call {
        nlohmann::json body;
        std::string playerId;  // set for operations that need a session
        std::string ticket;    // the session ticket it came with, for those
        std::string clientAddress;
        std::int64_t now = 0;
    };
    struct Outcome {
        std::optional<ApiError> error;
        nlohmann::json data = nlohmann::json::object();
        // The data already written as JSON text, used instead of `data` when not empty: hot reads render
        // their answer directly rather than building a JSON tree for it.
        std::string dataText{};
    };
    using Operation = Outcome (BackendApi::*)(Call&);
    struct OperationDef {
        Operation run;
        bool needsSession;
        bool blocking;  // writes or hashes: runs on the worker pool
    };

    void execute(const OperationDef& operation, Call call, const std::string& ticket, http::Respond respond,
                 bool formAnswer);
    std::optional<ApiError> authenticate(const std::string& ticket, std::int64_t now, std::string& playerId);
    std::optional<ApiError> limit(RateLimiter& limiter, const std::string& key, std::int64_t now);
    Outcome startSession(const std::string& playerId, bool newlyCreated, std::int64_t now);
    std::string newPlayerId() const;

    Outcome loginWithCustomId(Call& call);
    Outcome loginWithEmail(Call& call);
    Outcome registerUser(Call& call);
    Outcome loginWithSocialToken(Call& call);
    Outcome sendRecoveryEmail(Call& call);
    Outcome resetPassword(Call& call);
    Outcome updateDisplayName(Call& call);
    Outcome updateUserData(Call& call);
    Outcome getUserData(Call& call);
    Outcome getFriendsList(Call& call);
    Outcome addFriend(Call& call);
    Outcome removeFriend(Call& call);
    Outcome getRealtimeToken(Call& call);
    Outcome logout(Call& call);
    template <CoinAnswer (CoinOperations::*op)(const nlohmann::json&, const std::string&, std::int64_t)>
    Outcome coinOperation(Call& call) {
        CoinAnswer answer = (coins_.*op)(call.body, call.playerId, call.now);
        return {std::move(answer.error), std::move(answer.data)};
    }
    std::optional<ApiError> checkTitle(const Call& call) const;
    void forgetSessions(const std::string& playerId);

    const ServerConfig& config_;
    Store& store_;
    const RealtimeToken& realtimeTokens_;
    const PasswordHasher& hasher_;
    const Mailer& mailer_;
    const SocialVerifier& social_;
    boost::asio::thread_pool& workers_;
    CoinOperations coins_;
    std::map<std::string, OperationDef, std::less<>> operations_;
    // Verified against for unknown e-mails, so both cases take the same time.
    std::string dummyHash_;
    // True on SQLite, whose reads take microseconds and are answered on the listener thread; false on
    // PostgreSQL, where every call goes to the workers.
    bool readsInline_ = true;

    // Sessions seen recently, by ticket hash. A logout or a password reset on this node removes its
    // entries at once; an entry is read from the store again once it is `sessionRecheckSeconds` old, so a
    // session ended on another node ends here within that time. An entry that looks expired is checked
    // against the store again too (another node may have extended it).
    struct CachedSession {
        SessionInfo info;
        std::int64_t readAt = 0;  // when the store last confirmed it
    };
    std::shared_mutex sessionCacheMutex_;
    std::unordered_map<std::string, CachedSession> sessionCache_;
    void cacheSession(const std::string& hash, const SessionInfo& info, std::int64_t readAt);

    RateLimiter loginsPerAccount_;
    RateLimiter loginsPerAddress_;
    RateLimiter recoveryPerAccount_;
    RateLimiter recoveryPerAddress_;
};

// Server-side check of an e-mail address: one "@", non-empty parts, printable ASCII without blanks,
// at most 254 characters. The game checks its own stricter pattern before sending.
bool plausibleEmail(const std::string& email);

}  // namespace brimvale::server
