/*
 * Turns an HTTP request into one named backend operation and one answer in JSON, or in HTML for
 * the password reset form. handle picks the operation from a table, parses the body and bearer
 * ticket into a Call, and runs execute either on its own thread or on the worker pool. execute
 * authenticates where the table asks for it, runs the handler and turns its Outcome into the
 * response. Handlers return errors as values and leave sending to execute. Login and registration
 * handlers end in startSession, whose ticket authenticate later checks against a cache shared
 * between threads, backed by the store.
 */
#include "server/backend/backend_api.h"

#include <spdlog/spdlog.h>

#include <boost/asio/post.hpp>

#include <algorithm>
#include <chrono>

#include "server/backend/json_string.h"
#include "server/backend/request_fields.h"
#include "server/http/form_text.h"
#include "server/tokens/crypto.h"

namespace brimvale::server {

using nlohmann::json;
namespace bhttp = boost::beast::http;

namespace {

// Upper bound for custom ids, user names, display names and the player ids that clients send.
constexpr std::size_t kMaxIdentifierLength = 100;
// The limits 6 and 100 also stand as text in the InvalidPassword messages and as minlength and
// maxlength in the reset form built by handle, so a change here must be made there too.
constexpr std::size_t kMinPasswordLength = 6;
constexpr std::size_t kMaxPasswordLength = 100;

// Wall-clock seconds rather than a steady clock, because expiry times are written to the store and
// must keep their meaning after a restart.
std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Session tickets and reset tokens reach the store only in this form, 64 hex digits of SHA-256, so
// the stored value cannot be presented as a ticket. There is no salt: the same text must give the
// same hash, since rows and cache entries are looked up by it.
std::string ticketHash(const std::string& ticket) {
    return crypto::toHex(crypto::sha256(ticket));
}

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char can hold for non-ASCII bytes.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Both ends are inclusive: 6 and 100 pass, 5 and 101 do not. The length is what characterCount
// returns, not the byte size of the string.
bool validPasswordLength(const std::string& password) {
    std::size_t length = characterCount(password);
    return length >= kMinPasswordLength && length <= kMaxPasswordLength;
}

// The text goes into the status field of error bodies. A status without a case here is labelled
// InternalServerError whatever its number, so an ApiError with a new status needs a new case.
const char* statusText(unsigned status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "BadRequest";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "NotFound";
        case 405:
            return "MethodNotAllowed";
        case 409:
            return "Conflict";
        case 413:
            return "PayloadTooLarge";
        case 429:
            return "TooManyRequests";
        case 502:
            return "BadGateway";
        case 503:
            return "ServiceUnavailable";
        default:
            return "InternalServerError";
    }
}

// The numeric status is both the HTTP status and the code field, while the machine-readable code
// goes into error. The replace handler matters because messages can contain client text: by
// default dump throws on invalid UTF-8, here the bad bytes are replaced.
http::Response errorAnswer(const ApiError& e) {
    json body = {
        {"code", e.status}, {"status", statusText(e.status)}, {"error", e.code}, {"errorMessage", e.message}};
    auto res = http::makeResponse(e.status, body.dump(-1, ' ', false, json::error_handler_t::replace));
    // Zero means that no waiting time was set, so the header is left out.
    if (e.retryAfterSeconds > 0) res.set(bhttp::field::retry_after, std::to_string(e.retryAfterSeconds));
    return res;
}

// The body is filled key by key, but nlohmann::json sorts object keys, so it is written as code,
// data, status. okAnswerText has to produce that same order by hand.
http::Response okAnswer(json&& data) {
    json body = json::object();
    body["code"] = 200;
    body["status"] = "OK";
    body["data"] = std::move(data);
    return http::makeResponse(200, body.dump(-1, ' ', false, json::error_handler_t::replace));
}

// The same answer around data that is JSON text already; keys in the order the JSON tree would have them.
http::Response okAnswerText(const std::string& dataText) {
    // The fixed text around the data is 19 + 15 = 34 characters, so the 40 spare bytes let the
    // string be built with a single allocation. dataText is inserted unchecked and must be one
    // complete JSON value.
    std::string body;
    body.reserve(dataText.size() + 40);
    body += "{\"code\":200,\"data\":";
    body += dataText;
    body += ",\"status\":\"OK\"}";
    return http::makeResponse(200, std::move(body));
}

// The page a person sees after posting the reset form: what happened, in their words. Only an unknown,
// used or expired token is an "expired link"; a refused password or a rate limit say so, and a rate
// limit carries Retry-After as the JSON answer does.
http::Response formPage(const std::optional<ApiError>& error) {
    const char* html = "text/html; charset=utf-8";
    if (!error) {
        return http::makeResponse(
            200, http::htmlPage("Password changed", "<p>You can log in with the new password now.</p>"),
            html);
    }
    // The order of the branches matters: InvalidResetToken (400) and TooManyRequests (429) are
    // also below 500 and would get the general text if that test came first.
    std::string text;
    if (error->code == "InvalidResetToken") {
        text = "The link has expired or was used already. Ask for a new e-mail from the game.";
    } else if (error->code == "TooManyRequests") {
        text = "Too many attempts. Try again in " + std::to_string(error->retryAfterSeconds) +
               " seconds with the same link.";
    } else if (error->status < 500) {
        // The message is continued with a full stop, so ApiError messages that can arrive here
        // should not end in one. The 6 to 100 characters message, for example, becomes "The
        // password must have 6 to 100 characters. Go back to the form and try again."
        text = error->message + ". Go back to the form and try again.";
    } else {
        text = "The server could not change the password just now. Try again later with the same link.";
    }
    // The page keeps the status of the error, so a refused form is not a 200. The text is escaped
    // because it can come from an ApiError message.
    auto res = http::makeResponse(
        error->status,
        http::htmlPage("The password was not changed", "<p>" + http::htmlEscape(text) + "</p>"), html);
    if (error->retryAfterSeconds > 0)
        res.set(bhttp::field::retry_after, std::to_string(error->retryAfterSeconds));
    return res;
}

// Accepts 1 to 128 letters, digits, '-' and '_', which covers the base64url alphabet of the tokens
// made in sendRecoveryEmail. handle puts the token unescaped into an HTML attribute, so allowing a
// quote or an angle bracket here would let a link change the page.
bool isTokenText(const std::string& s) {
    if (s.empty() || s.size() > 128) return false;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    }
    return true;
}

}  // namespace

// A check of form only; whether the address exists shows when mail is sent. It needs exactly one
// '@' with something on both sides: "a@b" passes, "ab@" and "a@b@c" do not.
bool plausibleEmail(const std::string& email) {
    if (email.size() < 3 || email.size() > 254) return false;
    auto at = email.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == email.size() ||
        email.find('@', at + 1) != std::string::npos) {
        return false;
    }
    for (unsigned char c : email) {
        // Refuses control characters, spaces, DEL and non-ASCII bytes. Line breaks are among them,
        // so an address that passes cannot add lines to a mail header.
        if (c <= ' ' || c >= 127) return false;
    }
    return true;
}

// The limiter windows are in seconds: 60 for the per-minute login limits and 3600 for the hourly
// recovery limits. Registration shares the per-address login limiter, and resetPassword shares the
// per-address recovery limiter.
BackendApi::BackendApi(const ServerConfig& config, Store& store, const RealtimeToken& realtimeTokens,
                       const PasswordHasher& hasher, const Mailer& mailer, const SocialVerifier& social,
                       boost::asio::thread_pool& workers)
    : config_(config),
      store_(store),
      realtimeTokens_(realtimeTokens),
      hasher_(hasher),
      mailer_(mailer),
      social_(social),
      workers_(workers),
      coins_(config, store),
      loginsPerAccount_(config.loginsPerMinutePerAccount, 60),
      loginsPerAddress_(config.loginsPerMinutePerAddress, 60),
      recoveryPerAccount_(config.recoveryPerHourPerAccount, 3600),
      recoveryPerAddress_(config.recoveryPerHourPerAddress, 3600) {
    // The two flags are needsSession and blocking. An operation that writes, hashes a password or
    // calls an outside service belongs among the blocking ones, as the others may run on the
    // thread that called handle. The table must not change after construction, because queued work
    // holds references to its entries.
    operations_ = {
        {"LoginWithCustomID", {&BackendApi::loginWithCustomId, false, true}},
        {"LoginWithEmailAddress", {&BackendApi::loginWithEmail, false, true}},
        {"RegisterUser", {&BackendApi::registerUser, false, true}},
        {"LoginWithSocialToken", {&BackendApi::loginWithSocialToken, false, true}},
        {"SendAccountRecoveryEmail", {&BackendApi::sendRecoveryEmail, false, true}},
        {"ResetPassword", {&BackendApi::resetPassword, false, true}},
        {"UpdateUserTitleDisplayName", {&BackendApi::updateDisplayName, true, true}},
        {"UpdateUserData", {&BackendApi::updateUserData, true, true}},
        {"GetUserData", {&BackendApi::getUserData, true, false}},
        {"GetFriendsList", {&BackendApi::getFriendsList, true, false}},
        {"AddFriend", {&BackendApi::addFriend, true, true}},
        {"RemoveFriend", {&BackendApi::removeFriend, true, true}},
        {"GetRealtimeToken", {&BackendApi::getRealtimeToken, true, false}},
        {"Logout", {&BackendApi::logout, true, true}},
        {"GetCoins", {&BackendApi::coinOperation<&CoinOperations::getCoins>, true, false}},
        {"PayEntryFee", {&BackendApi::coinOperation<&CoinOperations::payEntryFee>, true, true}},
        {"ReportMatchResult", {&BackendApi::coinOperation<&CoinOperations::reportMatchResult>, true, true}},
        {"BuyShopItem", {&BackendApi::coinOperation<&CoinOperations::buyShopItem>, true, true}},
        {"RedeemPurchaseReceipt",
         {&BackendApi::coinOperation<&CoinOperations::redeemPurchaseReceipt>, true, true}},
        {"ClaimReward", {&BackendApi::coinOperation<&CoinOperations::claimReward>, true, true}},
    };
    // Only with this store may operations not marked blocking run on the caller's thread. With
    // another kind, the whole table goes through the workers.
    readsInline_ = store_.kind() == "sqlite";
    // A hash of random text that loginWithEmail verifies against when the address is unknown. It
    // is made once here, with the same hasher as real passwords, so that checking it costs about
    // the same.
    dummyHash_ = hasher_.hash(crypto::toHex(crypto::randomBytes(16)));
}

// Each path through here either calls respond itself or hands it to execute, which calls it once.
// The path must start with a four-character prefix such as "/v1/", which the caller has to ensure:
// substr(4) throws std::out_of_range on a shorter path.
void BackendApi::handle(http::Request request, const std::string& clientAddress, http::Respond respond) {
    // target, path and name are views into request. They may be used only while this function runs
    // and must not be captured by the work posted below.
    std::string_view target(request.target().data(), request.target().size());
    // Without a '?' find gives npos and substr keeps the whole target. For example
    // "/v1/GetFriendsList?x=1" gives the path "/v1/GetFriendsList" and the name "GetFriendsList".
    std::string_view path = target.substr(0, target.find('?'));
    std::string_view name = path.substr(4);
    // Read once and carried in the Call, so rate limits, expiry checks and new expiry times of one
    // request agree even if it waits in the workers' queue.
    std::int64_t now = unixNow();

    // Has to come before the POST check below, which would refuse this GET with 405. Showing the
    // page does not look up or consume the token; that happens when the form is posted, so opening
    // the link twice does no harm.
    if (name == "ResetPassword" && request.method() == bhttp::verb::get) {
        // The page the recovery e-mail links to: a form that posts the new password with the token.
        std::string token;
        auto q = target.find('?');
        if (q != std::string_view::npos) {
            const auto query = http::parseForm(target.substr(q + 1));
            if (auto found = query.find("token"); found != query.end()) token = found->second;
        }
        std::string page =
            isTokenText(token)
                ? http::htmlPage("Choose a new password",
                                 "<form method=\"post\" action=\"/v1/ResetPassword\">"
                                 "<input type=\"hidden\" name=\"token\" value=\"" +
                                     token +
                                     "\"><input type=\"password\" name=\"password\" minlength=\"6\" "
                                     "maxlength=\"100\" required><button>Save</button></form>")
                : http::htmlPage("This link is not valid", "<p>Ask for a new e-mail from the game.</p>");
        // A token of the wrong form gets 400 and a page without a form. A well-formed but expired
        // one still gets the form, and is refused on posting.
        return respond(http::makeResponse(isTokenText(token) ? 200 : 400, page, "text/html; charset=utf-8"));
    }

    auto it = operations_.find(name);
    if (it == operations_.end()) {
        return respond(errorAnswer({404, "UnknownOperation", "No such operation"}));
    }
    if (request.method() != bhttp::verb::post) {
        auto answer = errorAnswer({405, "MethodNotAllowed", "Operations are called with POST"});
        // ResetPassword also serves its form page to GET.
        answer.set(bhttp::field::allow, name == "ResetPassword" ? "GET, POST" : "POST");
        return respond(std::move(answer));
    }

    Call call;
    call.clientAddress = clientAddress;
    call.now = now;
    bool formAnswer = false;
    std::string contentType(request[bhttp::field::content_type]);
    // The prefix comparison lets parameters such as "; charset=utf-8" follow the type. The form
    // fields become a JSON object of strings, so resetPassword reads them just like a JSON body,
    // and formAnswer makes the reply a page.
    if (name == "ResetPassword" && contentType.rfind("application/x-www-form-urlencoded", 0) == 0) {
        call.body = json(http::parseForm(request.body()));
        formAnswer = true;
    } else if (request.body().empty()) {
        // An empty body counts as an empty object, so operations without fields, such as Logout,
        // can be called with none.
        call.body = json::object();
    } else {
        // With exceptions switched off, a syntax error gives a discarded value instead of a throw.
        // Arrays, numbers and other non-objects are refused as well, because the handlers look up
        // fields by name.
        call.body = json::parse(request.body(), nullptr, false);
        if (call.body.is_discarded() || !call.body.is_object()) {
            return respond(errorAnswer({400, "MalformedJson", "The request body is not a JSON object"}));
        }
    }

    // Stays empty when the header is missing, has another scheme or has nothing after "Bearer ";
    // authenticate then answers 401. From "bearer abc" the seven-character scheme is cut off and
    // "abc" remains.
    std::string ticket;
    if (it->second.needsSession) {
        auto header = request[bhttp::field::authorization];
        std::string_view auth(header.data(), header.size());
        // The scheme name is case-insensitive (RFC 7235).
        if (auth.size() > 7 && lower(std::string(auth.substr(0, 7))) == "bearer ")
            ticket = std::string(auth.substr(7));
    }
    const OperationDef& operation = it->second;
    // SQLite reads take microseconds and run here; a PostgreSQL read waits on the network, so every call
    // goes to the workers, which also lets the connection pool serve several at once.
    if (operation.blocking || !readsInline_) {
        // The request is not captured, so the Call must own what the handler needs. The lambda
        // uses this and a reference into operations_, so the BackendApi must outlive the queued
        // work.
        boost::asio::post(workers_, [this, &operation, call = std::move(call), ticket,
                                     respond = std::move(respond), formAnswer]() mutable {
            execute(operation, std::move(call), ticket, std::move(respond), formAnswer);
        });
    } else {
        execute(operation, std::move(call), ticket, std::move(respond), formAnswer);
    }
}

// Runs on a worker or on the thread that called handle. The handler is skipped once authentication
// has failed, and the paths below end in a single call of respond.
void BackendApi::execute(const OperationDef& operation, Call call, const std::string& ticket,
                         http::Respond respond, bool formAnswer) {
    Outcome outcome;
    if (operation.needsSession) {
        // authenticate fills in call.playerId. Handlers take the acting player from there and not
        // from the body, so a client cannot act as somebody else by naming an id.
        if (auto e = authenticate(ticket, call.now, call.playerId)) outcome.error = e;
        // Kept for logout, which has to delete this very session.
        call.ticket = ticket;
    }
    if (!outcome.error) {
        try {
            // The whole Outcome is replaced, which is why this runs only while no error is set.
            outcome = (this->*operation.run)(call);
        } catch (const std::exception& e) {
            // JSON type errors in a handler are a bug here, not the client's; answer and keep serving.
            spdlog::error("backend operation failed unexpectedly: {}", e.what());
            outcome.error = internalError();
        }
    }
    // Server-side failures are logged as warnings. Client errors such as a wrong password show up
    // only in the debug line below.
    if (outcome.error && outcome.error->status >= 500) {
        spdlog::warn("backend error code={} status={}", outcome.error->code, outcome.error->status);
    }
    if (spdlog::should_log(spdlog::level::debug)) {
        spdlog::debug("request player={} status={} error={}", call.playerId.empty() ? "-" : call.playerId,
                      outcome.error ? outcome.error->status : 200u,
                      outcome.error ? outcome.error->code : "-");
    }
    // Must precede the JSON answers: the form was posted by a browser, and success and failure are
    // both shown to a person as a page.
    if (formAnswer) return respond(formPage(outcome.error));
    if (outcome.error) return respond(errorAnswer(*outcome.error));
    // A handler fills either data or dataText. Text wins when present, so one that writes its own
    // JSON must leave dataText non-empty.
    respond(outcome.dataText.empty() ? okAnswer(std::move(outcome.data)) : okAnswerText(outcome.dataText));
}

// Looks the ticket's hash up in the cache first and then in the store, renews the session when
// due, and sets playerId only on success. It may run on several threads at once, so the cache is
// touched only under sessionCacheMutex_.
std::optional<ApiError> BackendApi::authenticate(const std::string& ticket, std::int64_t now,
                                                 std::string& playerId) {
    // The length is bounded before hashing, so an oversized header costs neither a hash nor a
    // store read.
    if (ticket.empty() || ticket.size() > 128) {
        return ApiError{401, "NotAuthenticated", "A session ticket is required (Authorization: Bearer ...)"};
    }
    std::string hash = ticketHash(ticket);
    SessionInfo session;
    std::int64_t readAt = now;
    bool cached = false;
    {
        // A shared lock lets concurrent requests read the cache together. The entry is copied out,
        // because another thread may erase it once the lock is gone.
        std::shared_lock lock(sessionCacheMutex_);
        auto it = sessionCache_.find(hash);
        if (it != sessionCache_.end() && it->second.info.expiresAt > now &&
            now - it->second.readAt < config_.sessionRecheckSeconds) {
            session = it->second.info;
            readAt = it->second.readAt;
            cached = true;
        }
    }
    if (!cached) {
        // Called without the lock, so a slow store does not hold up requests whose sessions are
        // cached.
        StoreStatus s = store_.findSession(hash, session);
        // The session may have been deleted in the store while an older copy stayed in the cache;
        // that copy is dropped as well.
        if (s == StoreStatus::NotFound) {
            std::unique_lock lock(sessionCacheMutex_);
            sessionCache_.erase(hash);
            return ApiError{401, "NotAuthenticated", "The session ticket is not known"};
        }
        // A store failure is answered as a server error and not as 401, so a client does not take
        // a valid ticket for a lost one.
        if (s != StoreStatus::Ok) return internalError();
        // Expired rows can stay in the store until purgeExpiredSessions removes them, so finding
        // one is not enough.
        if (session.expiresAt <= now)
            return ApiError{401, "SessionExpired", "The session has expired; log in again"};
    }
    // Sliding expiry without a write on every use: the session is renewed, off the caller's path, once a
    // meaningful part of its lifetime has passed since the last renewal (a minute, or a tenth of a short
    // lifetime, at least one second).
    std::int64_t renewEvery = std::clamp<std::int64_t>(config_.sessionTtlSeconds / 10, 1, 60);
    // With a lifetime of 300, renewal falls due when 270 seconds or fewer remain, that is 30
    // seconds after the last one. Right after a renewal 300 remain, so the next request does not
    // write again.
    if (session.expiresAt - now <= config_.sessionTtlSeconds - renewEvery) {
        session.expiresAt = now + config_.sessionTtlSeconds;
        std::int64_t expiresAt = session.expiresAt;
        // The result is not waited for. If the write fails, the cache holds the later expiry only
        // until the next recheck reads the store's value again.
        boost::asio::post(workers_, [this, hash, expiresAt] { store_.extendSession(hash, expiresAt); });
        // readAt stays the time of the last store read and is not set to now. Otherwise a busy
        // session would keep postponing its recheck, and a deletion made in the store would go
        // unnoticed.
        cacheSession(hash, session, readAt);
    } else if (!cached) {
        cacheSession(hash, session, readAt);
    }
    playerId = session.playerId;
    return std::nullopt;
}

// Takes the exclusive lock itself, and the mutex is not recursive, so a caller must not hold
// sessionCacheMutex_ in either mode.
void BackendApi::cacheSession(const std::string& hash, const SessionInfo& info, std::int64_t readAt) {
    std::unique_lock lock(sessionCacheMutex_);
    // Bounded: starting over costs one store read per session.
    if (sessionCache_.size() >= 200'000) sessionCache_.clear();
    sessionCache_[hash] = CachedSession{info, readAt};
}

// Entries are keyed by ticket hash, so finding those of one player means scanning the whole cache
// under the exclusive lock. That is acceptable for a password reset but too slow for a frequent
// operation.
void BackendApi::forgetSessions(const std::string& playerId) {
    std::unique_lock lock(sessionCacheMutex_);
    std::erase_if(sessionCache_, [&](const auto& entry) { return entry.second.info.playerId == playerId; });
}

// Used by the logins, registration and recovery mail. resetPassword does without it, as its form
// posts only the token and the password.
std::optional<ApiError> BackendApi::checkTitle(const Call& call) const {
    auto it = call.body.find("titleId");
    // is_string has to be tested before get, which throws a type error on a number or null.
    if (it == call.body.end() || !it->is_string() || it->get<std::string>() != config_.titleId) {
        return ApiError{400, "InvalidTitleId", "The title id is missing or not this server's title"};
    }
    return std::nullopt;
}

// Turns a refusal into a 429 that carries the waiting time: a wait of 30 becomes "Retry-After: 30"
// in errorAnswer. An empty result means the attempt may go on.
std::optional<ApiError> BackendApi::limit(RateLimiter& limiter, const std::string& key, std::int64_t now) {
    if (auto wait = limiter.attempt(key, now)) {
        return ApiError{429, "TooManyRequests", "Too many attempts; try again later", *wait};
    }
    return std::nullopt;
}

// Eight random bytes give 16 hex digits. Uniqueness is not checked here; callers rely on
// createAccount to report Conflict and then try again with a new id.
std::string BackendApi::newPlayerId() const {
    return crypto::toHex(crypto::randomBytes(8), true);
}

// The common last step of login and registration. The ticket leaves the server only in this
// answer, and the store gets its hash, so a lost ticket cannot be recovered and the player has to
// log in again.
BackendApi::Outcome BackendApi::startSession(const std::string& playerId, bool newlyCreated,
                                             std::int64_t now) {
    // At every login rather than only at creation: an account whose first login failed after it was
    // created still receives its starting coins, once.
    if (coins_.grantStartingCoins(playerId, now) == CoinStatus::Failed) return {internalError()};
    std::string ticket = crypto::base64UrlEncode(crypto::randomBytes(32));
    if (store_.createSession(ticketHash(ticket), playerId, now + config_.sessionTtlSeconds) !=
        StoreStatus::Ok) {
        return {internalError()};
    }
    Outcome out;
    out.data = {{"playerId", playerId}, {"newlyCreated", newlyCreated}, {"sessionTicket", ticket}};
    return out;
}

// Finds the account, or creates it when createAccount is set. The field values may be dereferenced
// only after the test of error.
BackendApi::Outcome BackendApi::loginWithCustomId(Call& call) {
    std::optional<ApiError> error;
    auto customId = stringField(call.body, "customId", 1, kMaxIdentifierLength, error);
    bool create = boolField(call.body, "createAccount", false, error);
    if (error) return {error};
    if (auto e = checkTitle(call)) return {e};
    // The address limit comes first, so an address that is already refused does not touch the
    // account's limiter. The prefixes "custom:", "email:" and "social:" keep equal texts from
    // different login kinds apart in loginsPerAccount_.
    if (auto e = limit(loginsPerAddress_, call.clientAddress, call.now)) return {e};
    if (auto e = limit(loginsPerAccount_, "custom:" + *customId, call.now)) return {e};

    // A second round is needed only after a Conflict. If two logins create the same id at once,
    // the loser finds the winner's account in the next round and logs in to it with newlyCreated
    // false.
    for (int attempt = 0; attempt < 4; ++attempt) {
        Account account;
        StoreStatus s = store_.findByCustomId(*customId, account);
        if (s == StoreStatus::Ok) return startSession(account.playerId, false, call.now);
        if (s != StoreStatus::NotFound) return {internalError()};
        if (!create) return {ApiError{404, "AccountNotFound", "No account has this custom id"}};
        std::string playerId = newPlayerId();
        s = store_.createAccount(playerId, *customId, "", "", "", call.now);
        if (s == StoreStatus::Ok) return startSession(playerId, true, call.now);
        // Conflict: the same id was created by a concurrent login (found next time round) or, rarely, the
        // random player id is taken (a new one next time round).
        if (s != StoreStatus::Conflict) return {internalError()};
    }
    return {internalError()};
}

BackendApi::Outcome BackendApi::loginWithEmail(Call& call) {
    std::optional<ApiError> error;
    auto email = stringField(call.body, "email", 1, 254, error);
    auto password = stringField(call.body, "password", 1, kMaxPasswordLength, error);
    if (error) return {error};
    if (auto e = checkTitle(call)) return {e};
    if (auto e = limit(loginsPerAddress_, call.clientAddress, call.now)) return {e};
    // Lower-casing makes different spellings of one address share a limit. The same form is used
    // for storing and for looking up the account.
    if (auto e = limit(loginsPerAccount_, "email:" + lower(*email), call.now)) return {e};

    Account account;
    StoreStatus s = store_.findByEmail(lower(*email), account);
    if (s != StoreStatus::Ok && s != StoreStatus::NotFound) return {internalError()};
    // verify runs even without an account, against the dummy hash, so that an unknown address does
    // not answer noticeably faster than a wrong password. The NotFound test below still refuses
    // the login whatever verify returned.
    bool valid = hasher_.verify(s == StoreStatus::Ok ? account.passwordHash : dummyHash_, *password);
    if (s == StoreStatus::NotFound || !valid) {
        return {ApiError{401, "InvalidEmailOrPassword", "The e-mail address or the password is wrong"}};
    }
    // Only here, after a successful check, is the plain password at hand to make a hash with the
    // current settings. A failure leaves the old hash in place and does not stop the login.
    if (hasher_.needsRehash(account.passwordHash)) {
        std::string rehashed = hasher_.hash(*password);
        if (!rehashed.empty()) store_.setPasswordHash(account.playerId, rehashed);
    }
    return startSession(account.playerId, false, call.now);
}

BackendApi::Outcome BackendApi::registerUser(Call& call) {
    std::optional<ApiError> error;
    auto email = stringField(call.body, "email", 1, 254, error);
    // The wide bounds let passwords of a wrong length through to validPasswordLength, so the
    // client gets the specific code InvalidPassword.
    auto password = stringField(call.body, "password", 0, 10'000, error);
    bool requireBoth = boolField(call.body, "requireBothUsernameAndEmail", true, error);
    auto username = stringField(call.body, "username", 0, kMaxIdentifierLength, error);
    if (error) return {error};
    if (auto e = checkTitle(call)) return {e};
    if (!plausibleEmail(*email))
        return {ApiError{400, "InvalidEmailAddress", "The e-mail address is not valid"}};
    if (!validPasswordLength(*password)) {
        return {ApiError{400, "InvalidPassword", "The password must have 6 to 100 characters"}};
    }
    if (requireBoth && username->empty()) {
        return {badParams("a user name is required unless requireBothUsernameAndEmail is false")};
    }
    if (auto e = limit(loginsPerAddress_, call.clientAddress, call.now)) return {e};

    Account existing;
    // An early answer that spares the costly hash for a taken address. It does not reserve the
    // address, so the Conflict handling below is still needed.
    if (store_.findByEmail(lower(*email), existing) == StoreStatus::Ok) {
        return {ApiError{409, "EmailAddressNotAvailable", "EmailAddressNotAvailable"}};
    }
    std::string hash = hasher_.hash(*password);
    if (hash.empty()) return {internalError()};
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string playerId = newPlayerId();
        StoreStatus s = store_.createAccount(playerId, "", lower(*email), hash, "", call.now);
        if (s == StoreStatus::Ok) return startSession(playerId, true, call.now);
        if (s != StoreStatus::Conflict) return {internalError()};
        // Conflict does not say what collided. If the address is now found, a concurrent
        // registration took it; otherwise the random player id was in use, and the loop tries a
        // new one.
        if (store_.findByEmail(lower(*email), existing) == StoreStatus::Ok) {
            return {ApiError{409, "EmailAddressNotAvailable", "EmailAddressNotAvailable"}};
        }
    }
    return {internalError()};
}

BackendApi::Outcome BackendApi::loginWithSocialToken(Call& call) {
    std::optional<ApiError> error;
    auto token = stringField(call.body, "accessToken", 1, 4096, error);
    bool create = boolField(call.body, "createAccount", false, error);
    if (error) return {error};
    if (auto e = checkTitle(call)) return {e};
    // Tested before the limits, so a server without social login does not count attempts for it.
    if (!social_.enabled()) {
        return {ApiError{503, "SocialLoginUnavailable", "Social login is not configured on this server"}};
    }
    if (auto e = limit(loginsPerAddress_, call.clientAddress, call.now)) return {e};
    // The key is the token's hash, so the limiter does not keep access tokens in memory. Both
    // limits precede verify, which asks an outside service.
    if (auto e = limit(loginsPerAccount_, "social:" + ticketHash(*token), call.now)) return {e};

    SocialIdentity identity = social_.verify(*token);
    // Has to be tested before valid: no answer from the service is a 502 the client can retry,
    // whereas a refused token is a 401.
    if (identity.unavailable) {
        return {ApiError{502, "SocialServiceUnavailable", "The social network did not answer"}};
    }
    if (!identity.valid)
        return {ApiError{401, "InvalidSocialToken", "The social network refused the access token"}};

    for (int attempt = 0; attempt < 4; ++attempt) {
        Account account;
        // The user id comes from the verified identity and not from the request body, which
        // carries only the token.
        StoreStatus s = store_.findBySocialId(identity.userId, account);
        bool created = false;
        if (s == StoreStatus::NotFound) {
            if (!create)
                return {ApiError{404, "AccountNotFound", "No account is linked to this social user"}};
            account.playerId = newPlayerId();
            s = store_.createAccount(account.playerId, "", "", "", identity.userId, call.now);
            // Another request created this user, or the player id is taken. The next round
            // searches again before creating.
            if (s == StoreStatus::Conflict) continue;
            created = true;
        }
        if (s != StoreStatus::Ok) return {internalError()};
        // Friends are recorded at each social login, so the list follows the network. A failure is
        // only logged, since the login itself does not depend on it.
        if (store_.setSocialFriends(account.playerId, identity.friendIds) != StoreStatus::Ok) {
            spdlog::warn("social: could not record the friends of player {}", account.playerId);
        }
        Outcome out = startSession(account.playerId, created, call.now);
        if (!out.error) out.data["socialUserId"] = identity.userId;
        return out;
    }
    return {internalError()};
}

BackendApi::Outcome BackendApi::sendRecoveryEmail(Call& call) {
    std::optional<ApiError> error;
    auto email = stringField(call.body, "email", 1, 254, error);
    if (error) return {error};
    if (auto e = checkTitle(call)) return {e};
    if (!plausibleEmail(*email))
        return {ApiError{400, "InvalidEmailAddress", "The e-mail address is not valid"}};
    // Both limits come before the lookup, so requests for unknown addresses count as well.
    if (auto e = limit(recoveryPerAddress_, call.clientAddress, call.now)) return {e};
    if (auto e = limit(recoveryPerAccount_, lower(*email), call.now)) return {e};

    Account account;
    StoreStatus s = store_.findByEmail(lower(*email), account);
    if (s == StoreStatus::NotFound)
        return {ApiError{404, "AccountNotFound", "No account has this e-mail address"}};
    if (s != StoreStatus::Ok) return {internalError()};
    std::string token = crypto::base64UrlEncode(crypto::randomBytes(32));
    // The store gets the hash and the expiry, while the clear token goes only into the mail.
    // resetPassword hashes the posted token to find this row.
    if (store_.createPasswordReset(ticketHash(token), account.playerId, call.now + config_.resetTtlSeconds) !=
        StoreStatus::Ok) {
        return {internalError()};
    }
    // A base without a query gets "?token=", and one that already ends in "?lang=en" gets
    // "&token=". The token needs no URL encoding, as base64url uses only letters, digits, '-' and
    // '_'.
    std::string link = config_.resetUrlBase +
                       (config_.resetUrlBase.find('?') == std::string::npos ? "?" : "&") + "token=" + token;
    // Whole minutes, rounded down: a lifetime of 3600 seconds reads as 60 minutes, one of 90
    // seconds as 1.
    std::string body =
        "Someone asked to reset the password of your Brimvale account.\n\n"
        "To choose a new password, open this link within " +
        std::to_string(config_.resetTtlSeconds / 60) + " minutes:\n" + link +
        "\n\nThe link works once. If you did not ask for this, ignore this e-mail.\n";
    if (!mailer_.send(lower(*email), "Reset your Brimvale password", body)) {
        return {ApiError{503, "EmailNotSent", "The e-mail could not be sent; try again later"}};
    }
    return {};
}

BackendApi::Outcome BackendApi::resetPassword(Call& call) {
    std::optional<ApiError> error;
    auto token = stringField(call.body, "token", 1, 128, error);
    auto password = stringField(call.body, "password", 0, 10'000, error);
    if (error) return {error};
    // Checked before the token is consumed, like the limit below, so a password of the wrong
    // length or a 429 leaves the link usable.
    if (!validPasswordLength(*password)) {
        return {ApiError{400, "InvalidPassword", "The password must have 6 to 100 characters"}};
    }
    if (auto e = limit(recoveryPerAddress_, call.clientAddress, call.now)) return {e};
    std::string playerId;
    StoreStatus s = store_.consumePasswordReset(ticketHash(*token), call.now, playerId);
    if (s == StoreStatus::NotFound) {
        return {ApiError{400, "InvalidResetToken", "The reset link has expired or was used already"}};
    }
    if (s != StoreStatus::Ok) return {internalError()};
    std::string hash = hasher_.hash(*password);
    // Whoever knew the old password may hold a session: the new password ends them all.
    if (hash.empty() || store_.replacePassword(playerId, hash) != StoreStatus::Ok) return {internalError()};
    // Comes after the store change: if the cache were emptied first, a request in between could
    // load an old session from the store again. Without this call, cached sessions would go on
    // working until their next recheck.
    forgetSessions(playerId);
    return {};
}

BackendApi::Outcome BackendApi::updateDisplayName(Call& call) {
    std::optional<ApiError> error;
    auto name = stringField(call.body, "displayName", 1, kMaxIdentifierLength, error);
    if (error) return {error};
    if (store_.setDisplayName(call.playerId, *name) != StoreStatus::Ok) return {internalError()};
    Outcome out;
    out.data = {{"displayName", *name}};
    return out;
}

// Checks the whole object before the single store call, so one bad key means that nothing is
// written.
BackendApi::Outcome BackendApi::updateUserData(Call& call) {
    auto data = call.body.find("data");
    if (data == call.body.end() || !data->is_object())
        return {badParams("field data must be an object of strings")};
    std::optional<ApiError> error;
    auto permission = stringField(call.body, "permission", 0, 16, error);
    if (error) return {error};
    std::string p = lower(*permission);
    if (!p.empty() && p != "public" && p != "private") {
        return {badParams("field permission must be Public or Private")};
    }
    // A missing permission means private. The one permission applies to the keys of this request,
    // so public and private values need separate requests.
    bool isPublic = p == "public";
    if (static_cast<int>(data->size()) > config_.maxKeysPerUpdate) {
        return {
            ApiError{400, "TooManyKeys",
                     "At most " + std::to_string(config_.maxKeysPerUpdate) + " keys may be written at once"}};
    }
    UserData values;
    for (const auto& [key, value] : data->items()) {
        // Key length is counted in characters, but value size below in bytes, so non-ASCII text
        // reaches the value limit sooner.
        if (key.empty() || static_cast<int>(characterCount(key)) > config_.maxKeyLength) {
            return {ApiError{400, "KeyTooLong",
                             "Keys must have 1 to " + std::to_string(config_.maxKeyLength) + " characters"}};
        }
        if (!value.is_string()) return {badParams("the value of " + key + " must be a string")};
        const auto& text = value.get_ref<const std::string&>();
        if (hasNul(key) || hasNul(text)) return {badParams("keys and values must not contain U+0000")};
        if (static_cast<int>(text.size()) > config_.maxValueBytes) {
            return {ApiError{400, "ValueTooLarge",
                             "Values may have at most " + std::to_string(config_.maxValueBytes) + " bytes"}};
        }
        // The comparison is exact, so only this spelling is reserved. The coin operations change
        // the balance, and a client able to write the key could set its own.
        if (key == "Coins") {
            return {
                ApiError{400, "CoinsAreServerKept",
                         "Coins change only through the coin operations; the key Coins cannot be written"}};
        }
        if (key == "Cues" || key == "Chats") {
            return {ApiError{
                400, "OwnedItemsAreServerKept",
                "Cues and chat packs are bought through BuyShopItem; the key " + key + " cannot be written"}};
        }
        values[key] = UserDataValue{text, isPublic};
    }
    // An empty object is a success and costs no store call.
    if (values.empty()) return {};
    StoreStatus s = store_.updateUserData(call.playerId, values, config_.maxKeysPerPlayer, call.now);
    // For this call Conflict means that the player would exceed maxKeysPerPlayer. That depends on
    // the keys already stored, so only the store can tell.
    if (s == StoreStatus::Conflict) {
        return {
            ApiError{400, "TooManyKeys",
                     "A player record holds at most " + std::to_string(config_.maxKeysPerPlayer) + " keys"}};
    }
    if (s != StoreStatus::Ok) return {internalError()};
    return {};
}

// An empty playerId means the caller's own record. The flag own is passed on to the store, so that
// it can tell the owner's read from a stranger's.
BackendApi::Outcome BackendApi::getUserData(Call& call) {
    std::optional<ApiError> error;
    auto playerId = stringField(call.body, "playerId", 0, kMaxIdentifierLength, error);
    if (error) return {error};
    std::string whose = playerId->empty() ? call.playerId : *playerId;
    bool own = whose == call.playerId;
    // The lookup tells an unknown player (404) from one without data. It is skipped for the
    // caller, whose id comes from a valid session.
    if (!own) {
        Account account;
        StoreStatus s = store_.findByPlayerId(whose, account);
        if (s == StoreStatus::NotFound) return {ApiError{404, "AccountNotFound", "No player has this id"}};
        if (s != StoreStatus::Ok) return {internalError()};
    }
    UserData data;
    if (store_.getUserData(whose, own, data) != StoreStatus::Ok) return {internalError()};
    // {"data":{KEY:{"permission":P,"value":V},...},"playerId":ID}: keys sorted as a JSON object sorts them
    // (UserData is ordered the same way).
    Outcome out;
    std::string& text = out.dataText;
    // An estimate that spares most reallocations; a longer result still grows the string as usual.
    text.reserve(64 + data.size() * 48);
    text += "{\"data\":{";
    bool first = true;
    for (const auto& [key, v] : data) {
        // The comma goes before each entry but the first, so an empty record gives {} and no comma
        // trails.
        if (!first) text += ',';
        first = false;
        appendJsonString(text, key);
        text +=
            v.isPublic ? ":{\"permission\":\"Public\",\"value\":" : ":{\"permission\":\"Private\",\"value\":";
        appendJsonString(text, v.value);
        text += '}';
    }
    text += "},\"playerId\":";
    appendJsonString(text, whose);
    text += '}';
    return out;
}

BackendApi::Outcome BackendApi::getFriendsList(Call& call) {
    std::optional<ApiError> error;
    bool includeSocial = boolField(call.body, "includeSocialFriends", false, error);
    if (error) return {error};
    std::vector<Friend> friends;
    if (store_.listFriends(call.playerId, includeSocial, friends) != StoreStatus::Ok)
        return {internalError()};
    // Starts as an explicit array, so a player without friends gets [] and not null.
    json list = json::array();
    for (const auto& f : friends) list.push_back({{"playerId", f.playerId}, {"displayName", f.displayName}});
    Outcome out;
    out.data = {{"friends", std::move(list)}};
    return out;
}

BackendApi::Outcome BackendApi::addFriend(Call& call) {
    std::optional<ApiError> error;
    auto friendId = stringField(call.body, "friendPlayerId", 1, kMaxIdentifierLength, error);
    if (error) return {error};
    // Refused here with 400, before the store is asked.
    if (*friendId == call.playerId) return {badParams("a player cannot be its own friend")};
    StoreStatus s = store_.addFriend(call.playerId, *friendId, call.now);
    if (s == StoreStatus::NotFound) return {ApiError{404, "AccountNotFound", "No player has this id"}};
    if (s == StoreStatus::Conflict)
        return {ApiError{409, "UsersAlreadyFriends", "This player is a friend already"}};
    if (s != StoreStatus::Ok) return {internalError()};
    return {};
}

BackendApi::Outcome BackendApi::removeFriend(Call& call) {
    std::optional<ApiError> error;
    auto friendId = stringField(call.body, "friendPlayerId", 1, kMaxIdentifierLength, error);
    if (error) return {error};
    StoreStatus s = store_.removeFriend(call.playerId, *friendId);
    // Unlike logout, removing what is not there is an error, so the client learns that its list is
    // out of date.
    if (s == StoreStatus::NotFound) return {ApiError{404, "FriendNotFound", "This player is not a friend"}};
    if (s != StoreStatus::Ok) return {internalError()};
    return {};
}

// Signs for the session's player and takes the lifetime from the configuration; the client chooses
// only between the two application ids.
BackendApi::Outcome BackendApi::getRealtimeToken(Call& call) {
    std::optional<ApiError> error;
    auto appId = stringField(call.body, "applicationId", 1, 128, error);
    if (error) return {error};
    // Tokens only for the services this server runs: one for another application would be refused there
    // anyway, and issuing it would only sign whatever a client names.
    if (*appId != config_.realtimeAppId && *appId != config_.chatAppId) {
        return {ApiError{400, "InvalidApplicationId",
                         "Realtime tokens are issued for this server's services only"}};
    }
    auto ttl = std::chrono::seconds(config_.realtimeTokenTtlSeconds);
    // Built from call.now and not from a fresh clock reading, so the token and expiresAt start
    // from the same second. At 1000 with a lifetime of 3600, expiresAt is 4600.
    auto now = std::chrono::system_clock::time_point(std::chrono::seconds(call.now));
    Outcome out;
    out.data = {{"token", realtimeTokens_.issue(call.playerId, *appId, ttl, now)},
                {"expiresAt", call.now + config_.realtimeTokenTtlSeconds}};
    return out;
}

// Deletes in the store first and then in the cache; the other way round, a request in between
// could cache the session again. NotFound counts as success, since the session is gone either way.
BackendApi::Outcome BackendApi::logout(Call& call) {
    std::string hash = ticketHash(call.ticket);
    StoreStatus s = store_.deleteSession(hash);
    if (s != StoreStatus::Ok && s != StoreStatus::NotFound) return {internalError()};
    // Locked only after the store call, so other requests do not wait for the store.
    std::unique_lock lock(sessionCacheMutex_);
    sessionCache_.erase(hash);
    return {};
}

// Returns at once. The time is read when the job runs and not when it is queued, so sessions that
// expire while it waits are removed too.
void BackendApi::purgeExpiredSessions() {
    boost::asio::post(workers_, [this] { store_.deleteExpiredSessions(unixNow()); });
}

}  // namespace brimvale::server
