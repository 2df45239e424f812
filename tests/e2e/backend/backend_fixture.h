// Shared fixture of the backend suites: one brimvale-server per store kind ("sqlite", "postgresql"),
// started on first use and stopped when the suite ends, with a Graph-style double for social logins.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "e2e/backend/server_process.h"
#include "server/storage/pg_test_database.h"

namespace brimvale::testing {

// The `error` code of an API answer, empty when it has none.
inline std::string errorOf(const HttpAnswer& a) {
    auto j = a.json();
    return j.is_object() && j.contains("error") ? j["error"].get<std::string>() : "";
}

// The reset token of the last recovery mail sent to `email`.
inline std::string resetTokenFor(const std::filesystem::path& dataDir, const std::string& email) {
    std::string token;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / "outbox")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string mail = text.str();
        if (mail.find("To: " + email) == std::string::npos) continue;
        std::smatch m;
        if (std::regex_search(mail, m, std::regex("/v1/ResetPassword\\?token=([A-Za-z0-9_-]+)")))
            token = m[1];
    }
    return token;
}

inline std::string uniqueName(const std::string& prefix) {
    static std::atomic<int> counter{0};
    static const std::string run = std::to_string(std::random_device{}());
    return prefix + run + "-" + std::to_string(++counter);
}

// The double accepts access tokens "good-<user>" when asked with our app's credentials.
inline std::optional<std::string> graphRoutes(const std::string& target) {
    const std::string check = "/debug_token?input_token=";
    if (target.rfind(check, 0) == 0) {
        auto amp = target.find('&');
        std::string token = target.substr(check.size(), amp - check.size());
        bool credentials = target.substr(amp) == "&access_token=test-app%7Ctest-secret";
        bool valid = credentials && token.rfind("good-", 0) == 0;
        // "good-slow…" tokens take a while to check: a request that is surely in progress.
        if (token.rfind("good-slow", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(400));
        nlohmann::json data = {{"is_valid", valid}, {"app_id", "test-app"}};
        if (valid) data["user_id"] = token.substr(5);
        return nlohmann::json{{"data", data}}.dump();
    }
    // "odd-<n>" tokens get a check answer whose fields have the wrong JSON types or shapes.
    if (target.rfind(check + "odd-", 0) == 0) {
        static const char* odd[] = {
            R"({"data":{"is_valid":"true","app_id":"test-app","user_id":"u1"}})",
            R"({"data":{"is_valid":1,"app_id":"test-app","user_id":"u1"}})",
            R"({"data":{"is_valid":true,"app_id":"test-app","user_id":17}})",
            R"({"data":{"is_valid":true,"app_id":["test-app"],"user_id":"u1"}})",
            R"({"data":[{"is_valid":true}]})",
            R"({"data":{"is_valid":null,"app_id":"test-app","user_id":"u1"}})",
            R"({"data":{"is_valid":true,"app_id":"test-app","user_id":"u\u0000x"}})",
            R"([1,2,3])",
        };
        std::size_t n = std::stoul(target.substr(check.size() + 4));
        return std::string(odd[n % std::size(odd)]);
    }
    auto friends = target.find("/friends?access_token=good-");
    if (friends != std::string::npos) {
        // Every user "<name>" is a social friend of "<name>-friend".
        std::string user = target.substr(1, friends - 1);
        return nlohmann::json{{"data", {{{"id", user + "-friend"}, {"name", "A Friend"}}}}}.dump();
    }
    return std::nullopt;
}

// The record of a new account as the server makes it: only its starting coins.
// A new account's record: the server's starting coins and its ownership lists (cue 0, no chat pack).
inline const nlohmann::json kFreshRecord = {{"Chats", {{"permission", "Public"}, {"value", ""}}},
                                            {"Coins", {{"permission", "Public"}, {"value", "100"}}},
                                            {"Cues", {{"permission", "Public"}, {"value", "'0'"}}}};

struct ServerUnderTest {
    std::unique_ptr<PgTestDatabase> pg;
    std::unique_ptr<GraphDouble> graph;
    std::filesystem::path root;
    ServerProcess server;
    std::string skipReason;
};

// Starts a server on `store` with `extraEnv`; sets skipReason for PostgreSQL without a configured server.
inline std::unique_ptr<ServerUnderTest> startServer(const std::string& store,
                                                    std::map<std::string, std::string> extraEnv = {}) {
    auto s = std::make_unique<ServerUnderTest>();
    std::map<std::string, std::string> env = {
        {"BRIMVALE_LIMITS_LOGINS_PER_MINUTE_PER_ADDRESS", "100000"},
        {"BRIMVALE_LIMITS_RECOVERY_PER_HOUR_PER_ADDRESS", "100000"},
        {"BRIMVALE_SOCIAL_APP_ID", "test-app"},
        {"BRIMVALE_SOCIAL_APP_SECRET", "test-secret"},
        {"BRIMVALE_ADS_STORE_ID", "com.example.other"},
        {"BRIMVALE_ADS_SHOWINGS", "2-5-9"},
        {"BRIMVALE_SERVER_WORKERS", "8"},
    };
    if (store == "postgresql") {
        s->pg = std::make_unique<PgTestDatabase>();
        if (s->pg->url().empty()) {
            s->skipReason = s->pg->error();
            return s;
        }
        env["BRIMVALE_STORAGE_DATABASE_URL"] = s->pg->url();
    }
    s->graph = std::make_unique<GraphDouble>(graphRoutes);
    env["BRIMVALE_SOCIAL_GRAPH_BASE_URL"] = s->graph->baseUrl();
    for (auto& [k, v] : extraEnv) env[k] = v;
    s->root = freshTempDir("brimvale-e2e-");
    if (!s->server.start(s->root / "data", env)) s->skipReason = "the server did not start";
    return s;
}

inline void stopServer(std::unique_ptr<ServerUnderTest>& s) {
    if (!s) return;
    s->server.stop();
    auto root = s->root;
    s.reset();
    if (!root.empty()) std::filesystem::remove_all(root);
}

class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    static std::map<std::string, std::unique_ptr<ServerUnderTest>>& servers() {
        static std::map<std::string, std::unique_ptr<ServerUnderTest>> all;
        return all;
    }
    static void TearDownTestSuite() {
        for (auto& [kind, s] : servers()) stopServer(s);
        servers().clear();
    }
    void SetUp() override {
        auto& s = servers()[GetParam()];
        if (!s) s = startServer(GetParam());
        if (GetParam() == "postgresql" && PgTestDatabase::notConfigured()) GTEST_SKIP() << s->skipReason;
        ASSERT_TRUE(s->skipReason.empty()) << s->skipReason;
        sut_ = s.get();
        client_ = std::make_unique<HttpClient>(sut_->server.port());
    }

    HttpClient& client() { return *client_; }
    std::uint16_t port() const { return sut_->server.port(); }
    const std::filesystem::path& dataDir() const { return sut_->server.dataDir(); }

    // A fresh guest account: its player id and session ticket.
    std::pair<std::string, std::string> guest() {
        auto a =
            client().call("LoginWithCustomID", {{"customId", uniqueName("guest-")}, {"createAccount", true}});
        EXPECT_EQ(a.status, 200u) << a.body;
        auto j = a.json();
        return {j["data"]["playerId"].get<std::string>(), j["data"]["sessionTicket"].get<std::string>()};
    }

    ServerUnderTest* sut_ = nullptr;
    std::unique_ptr<HttpClient> client_;
};

}  // namespace brimvale::testing
