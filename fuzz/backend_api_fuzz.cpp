// Fuzz target: one HTTP request to the backend API, through BackendApi::handle with a real SQLite store
// in a scratch folder. The first byte chooses the operation (or lets the input name the path), the
// method, the content type and whether a valid session ticket comes along; the rest is the body.
// Password hashing is a cheap stand-in (password_hasher_stub.cpp) so the time goes into parsing and
// validation; the store is opened afresh now and then so that it does not grow without bound.
// Contract: every request is answered exactly once, with a JSON error or success whose "code" is the
// HTTP status; bad input is never a 500 (the API answers 500 only for its own faults; 502 and 503 are
// services it cannot reach or that are switched off, such as social login here).
#include <spdlog/spdlog.h>

#include <boost/asio/thread_pool.hpp>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "server/backend/backend_api.h"
#include "server/storage/store_factory.h"

namespace bs = brimvale::server;
namespace bhttp = boost::beast::http;
using nlohmann::json;

namespace {

constexpr const char* kOperations[] = {
    "LoginWithCustomID",
    "LoginWithEmailAddress",
    "RegisterUser",
    "LoginWithSocialToken",
    "SendAccountRecoveryEmail",
    "ResetPassword",
    "UpdateUserTitleDisplayName",
    "UpdateUserData",
    "GetUserData",
    "GetFriendsList",
    "AddFriend",
    "RemoveFriend",
    "GetRealtimeToken",
    "Logout",
};
constexpr std::size_t kOperationCount = sizeof(kOperations) / sizeof(kOperations[0]);
constexpr int kInputsPerStore = 20000;

bs::ServerConfig fuzzConfig(const std::filesystem::path& dir) {
    bs::ServerConfig c;
    c.dataDir = dir;
    // Logins are limited per minute; lift that so that the fuzzer reaches the checks behind it. The
    // recovery limits stay, so that the outbox gets a few mails per store, not one per input.
    c.loginsPerMinutePerAccount = 1 << 30;
    c.loginsPerMinutePerAddress = 1 << 30;
    return c;
}

class Backend {
public:
    explicit Backend(const std::filesystem::path& dir)
        : config_(fuzzConfig(dir)),
          store_(open(dir)),
          tokens_("fuzz-secret-fuzz-secret-fuzz-secret"),
          hasher_(0, 0),
          mailer_(bs::MailerOptions{"", 25, config_.mailFrom, config_.outboxDir()}),
          social_("", "", ""),
          workers_(1),
          api_(config_, *store_, tokens_, hasher_, mailer_, social_, workers_) {
        login();
    }
    ~Backend() { workers_.join(); }

    // Sends the request and waits for its answer (operations that write run on the worker thread).
    bs::http::Response call(bs::http::Request request) {
        std::mutex m;
        std::condition_variable done;
        std::optional<bs::http::Response> answer;
        int answers = 0;
        api_.handle(std::move(request), "127.0.0.1", [&](bs::http::Response r) {
            std::lock_guard lock(m);
            ++answers;
            answer = std::move(r);
            done.notify_one();
        });
        std::unique_lock lock(m);
        done.wait(lock, [&] { return answer.has_value(); });
        FUZZ_CHECK(answers == 1, "a request answered more than once");
        return std::move(*answer);
    }

    const std::string& ticket() const { return ticket_; }

    // A session for the operations that need one; again after a logout or a password reset ended it.
    void login() {
        bs::http::Request r{bhttp::verb::post, "/v1/LoginWithCustomID", 11};
        r.set(bhttp::field::content_type, "application/json");
        r.body() = R"({"titleId":"B71E4","customId":"fuzz-player","createAccount":true})";
        r.prepare_payload();
        json answer = json::parse(call(std::move(r)).body());
        FUZZ_CHECK(answer["code"] == 200, "the fuzz player cannot log in");
        ticket_ = answer["data"]["sessionTicket"].get<std::string>();
    }

private:
    static std::unique_ptr<bs::Store> open(const std::filesystem::path& dir) {
        bs::StoreOpenResult opened = bs::openStore("sqlite", dir / "fuzz.db", 1);
        FUZZ_CHECK(opened.store != nullptr, "cannot open the SQLite store");
        return std::move(opened.store);
    }

    bs::ServerConfig config_;
    std::unique_ptr<bs::Store> store_;
    bs::RealtimeToken tokens_;
    bs::PasswordHasher hasher_;
    bs::Mailer mailer_;
    bs::SocialVerifier social_;
    boost::asio::thread_pool workers_;
    bs::BackendApi api_;
    std::string ticket_;
};

std::unique_ptr<brimvale::fuzz::ScratchDir> scratch;
std::unique_ptr<Backend> backend;
int inputs = 0;

void freshBackend() {
    backend.reset();
    scratch.reset();
    scratch = std::make_unique<brimvale::fuzz::ScratchDir>("backend");
    backend = std::make_unique<Backend>(scratch->path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);  // every refused request would be logged
    freshBackend();
    std::atexit([] {
        backend.reset();
        scratch.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (++inputs % kInputsPerStore == 0) freshBackend();
    const std::uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    // Low four bits: an operation by number, or (14, 15) a path the input names on its first line.
    std::string target = "/v1/";
    const std::size_t choice = flags & 0x0F;
    if (choice < kOperationCount) {
        target += kOperations[choice];
    } else {
        const std::size_t eol = rest.find('\n');
        target += std::string(rest.substr(0, eol));
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    }
    if (!bs::BackendApi::handles(target)) return 0;
    static constexpr bhttp::verb kMethods[] = {bhttp::verb::post, bhttp::verb::post, bhttp::verb::get,
                                               bhttp::verb::put};
    bs::http::Request request;
    request.method(kMethods[(flags >> 4) & 3]);
    request.target(target);
    request.version(11);
    // Beast refuses a target with control characters on the wire; the listener never hands one on.
    for (char c : target)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return 0;
    if (flags & 0x40) request.set(bhttp::field::authorization, "Bearer " + backend->ticket());
    request.set(bhttp::field::content_type,
                (flags & 0x80) ? "application/x-www-form-urlencoded" : "application/json");
    request.body() = std::string(rest);
    request.prepare_payload();

    const bs::http::Response response = backend->call(std::move(request));
    const unsigned status = response.result_int();
    FUZZ_CHECK(status >= 200 && status < 600 && status != 500,
               "a 500 answer: the API failed on input it should refuse");
    const std::string contentType(response[bhttp::field::content_type]);
    if (contentType.rfind("application/json", 0) == 0) {
        const json body = json::parse(response.body(), nullptr, false);
        FUZZ_CHECK(body.is_object(), "an answer that is not a JSON object");
        FUZZ_CHECK(body.contains("code") && body["code"] == status, "answer code differs from the status");
        if (status != 200) {
            FUZZ_CHECK(body.contains("error") && body["error"].is_string(), "an error without its name");
            FUZZ_CHECK(body.contains("errorMessage") && body["errorMessage"].is_string(),
                       "an error without its message");
        }
        if (status == 401 && (flags & 0x40)) backend->login();  // the input ended the fuzz player's session
    } else {
        FUZZ_CHECK(contentType.rfind("text/html", 0) == 0, "an answer of an unknown type");
    }
    return 0;
}
