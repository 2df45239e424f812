// The server's life: start with no set-up, crash while writing, stop gracefully, expire sessions,
// limit one address. Each test starts its own server process.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "e2e/backend/backend_fixture.h"
#include "server/storage/store_factory.h"

namespace brimvale::testing {
namespace {

using nlohmann::json;

// Runs each test against both stores named at the bottom. A test calls start() itself, because the
// settings differ from test to test, and TearDown stops whatever server was left in sut_.
class ServerLifecycle : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override { stopServer(sut_); }
    // Returns false when the test should skip. An unconfigured PostgreSQL is a quiet skip; any
    // other skip reason is first recorded as a failure, so a server that does not come up cannot
    // pass as skipped.
    bool start(std::map<std::string, std::string> env = {}) {
        sut_ = startServer(GetParam(), std::move(env));
        if (GetParam() == "postgresql" && PgTestDatabase::notConfigured()) return false;
        EXPECT_TRUE(sut_->skipReason.empty()) << sut_->skipReason;
        return sut_->skipReason.empty();
    }
    std::unique_ptr<ServerUnderTest> sut_;
};

TEST(ServerStart, RunsWithNoSetUpOnLoopbackWithAFreshSqliteDatabase) {
    auto root = freshTempDir("brimvale-bare-");
    int out[2];
    // The pipe carries the child's standard output back, which is how the test learns the port:
    // with port 0 the system picks a free one.
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // No configuration and no BRIMVALE_* variables at all, only a free port instead of 8080.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        // The data directory is expected below the working directory, so moving into the temporary
        // root keeps the run away from existing data. After this a relative binary path would
        // resolve against the new directory.
        chdir(root.c_str());
        // The child inherits the test runner's environment, and a BRIMVALE_* variable left there
        // would defeat the point of the test.
        clearenv();
        execl(BRIMVALE_SERVER_BINARY, BRIMVALE_SERVER_BINARY, "--port", "0", static_cast<char*>(nullptr));
        // Reached when execl fails. _exit leaves without running the exit handlers and stream
        // flushes copied from the test process.
        _exit(127);
    }
    // The parent must drop its copy of the write end, otherwise fgets below would wait forever
    // instead of seeing end of file if the child died before printing.
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[256] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, f));
    std::fclose(f);
    unsigned port = 0;
    // The address is matched literally, so listening on anything but loopback fails here; the
    // single conversion is the port.
    ASSERT_EQ(std::sscanf(line, "listening on 127.0.0.1:%u", &port), 1) << line;
    HttpClient client(static_cast<std::uint16_t>(port));
    EXPECT_EQ(client.call("LoginWithCustomID", {{"customId", "first"}, {"createAccount", true}}).status,
              200u);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // WIFEXITED tells a handled SIGTERM from the signal's default action, which would end the
    // process without an exit status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(root / "brimvale-data" / "brimvale.sqlite3"));
    EXPECT_FALSE(std::filesystem::exists(root / "brimvale-data" / "brimvale.sqlite3-wal"))
        << "a clean stop folds the write-ahead log back";
    std::filesystem::remove_all(root);
}

// Writers count upwards in separate keys while the process is killed. After the restart the stored
// number is compared with the last one answered, so both lost and surplus writes show up.
TEST_P(ServerLifecycle, EveryAcknowledgedWriteSurvivesAKill) {
    if (!start()) GTEST_SKIP() << sut_->skipReason;
    HttpClient setup(sut_->server.port());
    auto login =
        setup.call("LoginWithCustomID", {{"customId", uniqueName("crash-")}, {"createAccount", true}}).json();
    std::string ticket = login["data"]["sessionTicket"];

    constexpr int kWriters = 8;
    // Sized once and not resized, as atomics cannot be moved; the counters start at 0.
    std::vector<std::atomic<int>> acknowledged(kWriters);
    std::atomic<bool> killed{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // The writer number is captured by value because the loop variable changes; the rest is
        // shared by reference and outlives the threads, which are joined below.
        writers.emplace_back([&, w] {
            HttpClient client(sut_->server.port());
            for (int i = 1; i < 100000 && !killed; ++i) {
                auto a = client.call(
                    "UpdateUserData",
                    {{"data", {{"w" + std::to_string(w), std::to_string(i)}}}, {"permission", "Public"}},
                    ticket);
                if (a.status != 200) break;
                // Recorded after the 200, so the counter may lag behind the store but cannot run
                // ahead of it. If 41 was answered and the kill hit during 42, it stays 41, and a
                // stored 41 or 42 passes.
                acknowledged[w] = i;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The kill comes before the flag is set: the other way round, writers could stop by themselves
    // and leave no request in flight.
    sut_->server.crash();
    killed = true;
    for (auto& t : writers) t.join();

    ASSERT_TRUE(sut_->server.restart()) << "the database must open cleanly after the kill";
    HttpClient after(sut_->server.port());
    auto data = after.call("GetUserData", json::object(), ticket).json()["data"]["data"];
    int total = 0;
    for (int w = 0; w < kWriters; ++w) {
        // A key that is absent counts as 0, which is right for a writer whose first write was not
        // stored.
        int stored = data.contains("w" + std::to_string(w))
                         ? std::stoi(data["w" + std::to_string(w)]["value"].get<std::string>())
                         : 0;
        EXPECT_GE(stored, acknowledged[w].load()) << "writer " << w;
        // At most the one write in flight at the kill may have landed without its answer.
        EXPECT_LE(stored, acknowledged[w].load() + 1) << "writer " << w;
        total += acknowledged[w];
    }
    // Without this check a run in which nothing was written would satisfy both bounds with zeros.
    EXPECT_GT(total, kWriters) << "the writers got going before the kill";
}

TEST_P(ServerLifecycle, SigtermUnderLoadAppliesOnlyWhatItAnswers) {
    // The workers setting of 2 is far below the 24 writers, which makes it likely that requests
    // are still waiting when the stop arrives.
    if (!start({{"BRIMVALE_SERVER_WORKERS", "2"}})) GTEST_SKIP() << sut_->skipReason;
    HttpClient setup(sut_->server.port());
    auto login =
        setup.call("LoginWithCustomID", {{"customId", uniqueName("term-")}, {"createAccount", true}}).json();
    std::string ticket = login["data"]["sessionTicket"];

    // Each writer counts up its own key over one keep-alive connection and stops at the first request
    // that gets no 200: whatever the stop did to it, that request must not have been applied. The stop
    // races the requests, so it is tried a few times.
    constexpr int kRounds = 3, kWriters = 24;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::atomic<int>> acknowledged(kWriters);
        std::atomic<int> answered{0};
        std::vector<std::thread> writers;
        // The round is part of the key, as in r0w5, so values stored in an earlier round cannot be
        // mistaken for this one's.
        auto key = [round](int w) { return "r" + std::to_string(round) + "w" + std::to_string(w); };
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                // With a retry, a failed request could be sent again and applied later, and the
                // first answer other than 200 would no longer tell what happened to that number.
                HttpClient client(sut_->server.port(), /*retry=*/false);
                for (int i = 1; i < 1000000; ++i) {
                    auto a = client.call("UpdateUserData", {{"data", {{key(w), std::to_string(i)}}}}, ticket);
                    if (a.status != 200) break;
                    acknowledged[w] = i;
                    ++answered;
                }
            });
        }
        while (answered < 1500) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Stop comes before the joins because the writers leave their loops when a request fails,
        // which is what the stop brings about.
        EXPECT_EQ(sut_->server.stop(), 0);
        for (auto& t : writers) t.join();

        ASSERT_TRUE(sut_->server.restart());
        HttpClient after(sut_->server.port());
        auto data = after.call("GetUserData", json::object(), ticket).json()["data"]["data"];
        for (int w = 0; w < kWriters; ++w) {
            int stored = data.contains(key(w)) ? std::stoi(data[key(w)]["value"].get<std::string>()) : 0;
            // Equality is stricter than in the kill test: if 70 was answered and 71 was not, 71
            // must not be stored.
            EXPECT_EQ(stored, acknowledged[w].load()) << "round " << round << ", writer " << w;
        }
    }
}

TEST_P(ServerLifecycle, SigtermAnswersTheRequestInProgressThenExitsCleanly) {
    if (!start()) GTEST_SKIP() << sut_->skipReason;
    HttpAnswer answer;
    // The thread writes answer and the test reads it after join, so the two do not race.
    std::thread slow([&] {
        HttpClient client(sut_->server.port());
        answer = client.call("LoginWithSocialToken",
                             {{"accessToken", "good-" + uniqueName("slow")}, {"createAccount", true}});
    });
    // Wait until the server is asking the social network, then stop it.
    for (int i = 0; i < 500 && sut_->graph->targets().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An empty list means the wait of about a second ran out, and the stop would then not have met
    // a login in progress.
    ASSERT_FALSE(sut_->graph->targets().empty());
    EXPECT_EQ(sut_->server.stop(), 0);
    slow.join();
    EXPECT_EQ(answer.status, 200u) << answer.body;
    EXPECT_TRUE(answer.json()["data"]["newlyCreated"].get<bool>());
}

TEST_P(ServerLifecycle, SessionsExpireAfterTheirLifetime) {
    // Expiry times are whole seconds on the server: a lifetime of 2 s leaves at least one whole second
    // for the first call, however late in a second the login lands.
    if (!start({{"BRIMVALE_SESSIONS_TTL_SECONDS", "2"}})) GTEST_SKIP() << sut_->skipReason;
    HttpClient client(sut_->server.port());
    auto login =
        client.call("LoginWithCustomID", {{"customId", uniqueName("short-")}, {"createAccount", true}})
            .json();
    std::string ticket = login["data"]["sessionTicket"];
    EXPECT_EQ(client.call("GetUserData", json::object(), ticket).status, 200u);
    // 3.1 s covers the 2 s lifetime plus up to one second of rounding.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    auto late = client.call("GetUserData", json::object(), ticket);
    EXPECT_EQ(late.status, 401u);
    EXPECT_EQ(late.json()["error"], "SessionExpired");
}

TEST_P(ServerLifecycle, SlidingRenewalExtendsTheSessionAndIsStoredAcrossARestart) {
    // Lifetime 3 s, renewed by a use once at least 1 s has passed. Times are whole seconds on the server,
    // so every wait below keeps half a second from the boundaries.
    if (!start({{"BRIMVALE_SESSIONS_TTL_SECONDS", "3"}})) GTEST_SKIP() << sut_->skipReason;
    // Taken before the login, so the waits are absolute points on one clock and time spent in
    // calls or the restart does not add up.
    auto begin = std::chrono::steady_clock::now();
    auto at = [&](double seconds) {
        std::this_thread::sleep_until(begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(seconds)));
    };
    std::string ticket;
    {
        HttpClient client(sut_->server.port());
        ticket =
            client.call("LoginWithCustomID", {{"customId", uniqueName("slide-")}, {"createAccount", true}})
                .json()["data"]["sessionTicket"];
        at(1.5);
        // At 1.5 s the session is old enough to renew and still valid; its end moves from about 3
        // s to about 4.5 s.
        ASSERT_EQ(client.call("GetUserData", json::object(), ticket).status, 200u);
    }
    // The renewal must reach the store, not only the server's memory: a new process knows only the store.
    ASSERT_EQ(sut_->server.stop(), 0);
    ASSERT_TRUE(sut_->server.restart());
    HttpClient client(sut_->server.port());
    // 3.5 s lies past the first end and before the renewed one. This use renews again, to about
    // 6.5 s, which is why the last check waits until 8 s.
    at(3.5);
    auto renewed = client.call("GetUserData", json::object(), ticket);
    EXPECT_EQ(renewed.status, 200u) << "without the renewal the session would have ended at 3 s: "
                                    << renewed.body;
    at(8.0);
    auto late = client.call("GetUserData", json::object(), ticket);
    EXPECT_EQ(late.status, 401u);
    EXPECT_EQ(late.json()["error"], "SessionExpired") << "a session known to the server still ends";
}

TEST_P(ServerLifecycle, OneAddressIsLimitedAcrossAccounts) {
    if (!start({{"BRIMVALE_LIMITS_LOGINS_PER_MINUTE_PER_ADDRESS", "3"},
                {"BRIMVALE_LIMITS_RECOVERY_PER_HOUR_PER_ADDRESS", "2"}})) {
        GTEST_SKIP() << sut_->skipReason;
    }
    HttpClient client(sut_->server.port());
    std::vector<unsigned> statuses;
    for (int i = 0; i < 4; ++i) {
        statuses.push_back(
            client.call("LoginWithCustomID", {{"customId", uniqueName("addr-")}, {"createAccount", true}})
                .status);
    }
    // Fresh ids rule out a limit per account as the cause of the 429. The extra parentheses keep
    // the macro from splitting the list at its commas.
    EXPECT_EQ(statuses, (std::vector<unsigned>{200, 200, 200, 429}));
    statuses.clear();
    for (int i = 0; i < 3; ++i) {
        statuses.push_back(
            client.call("SendAccountRecoveryEmail", {{"email", uniqueName("r") + "@example.com"}}).status);
    }
    // Unknown addresses answer 404 yet still use up the allowance of 2. The first 404 also shows
    // that the spent login limit is counted separately.
    EXPECT_EQ(statuses, (std::vector<unsigned>{404, 404, 429}));
}

TEST_P(ServerLifecycle, LoginRehashesAPasswordStoredAtALowerCost) {
    if (!start()) GTEST_SKIP() << sut_->skipReason;
    std::string email = uniqueName("rehash") + "@example.com";
    {
        HttpClient client(sut_->server.port());
        ASSERT_EQ(
            client
                .call("RegisterUser",
                      {{"email", email}, {"password", "secret1"}, {"requireBothUsernameAndEmail", false}})
                .status,
            200u);
    }
    // Reads the hash straight from the store in the test process, choosing the same database as
    // the server. Both uses come after a stop, so no server is writing to it meanwhile.
    auto storedHash = [&] {
        std::string url = sut_->pg ? sut_->pg->url() : "sqlite";
        auto opened = server::openStore(url, sut_->server.dataDir() / "brimvale.sqlite3", 1);
        server::Account account;
        EXPECT_TRUE(opened.store) << opened.error;
        if (opened.store) opened.store->findByEmail(email, account);
        return account.passwordHash;
    };
    ASSERT_EQ(sut_->server.stop(), 0);
    // An Argon2 hash carries its own cost: m is the memory in KiB and t the number of iterations.
    EXPECT_NE(storedHash().find("m=19456,t=2"), std::string::npos);

    // Raise the cost: the next successful login stores a new hash at the new cost.
    ServerProcess stronger;
    // Started directly on the same data directory, so the database URL has to be passed by hand;
    // otherwise the account might not be there.
    ASSERT_TRUE(stronger.start(sut_->server.dataDir(),
                               {{"BRIMVALE_PASSWORDS_ARGON_ITERATIONS", "3"},
                                {"BRIMVALE_STORAGE_DATABASE_URL", sut_->pg ? sut_->pg->url() : "sqlite"}}));
    HttpClient client(stronger.port());
    // The old hash must still verify under the raised setting. Login is the moment to rehash, as
    // the plain password is at hand.
    EXPECT_EQ(client.call("LoginWithEmailAddress", {{"email", email}, {"password", "secret1"}}).status, 200u);
    ASSERT_EQ(stronger.stop(), 0);
    std::string rehashed = storedHash();
    EXPECT_NE(rehashed.find("m=19456,t=3"), std::string::npos) << rehashed;
}

// The parameter doubles as the test name suffix, so names must stay within letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ServerLifecycle, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace brimvale::testing
