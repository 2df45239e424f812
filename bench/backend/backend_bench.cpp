// Backend benchmark: brimvale-server with one listener thread pinned to one core, against a load generator
// in this process (other cores) holding 64 keep-alive connections. Measures guest logins of existing
// accounts, user-data reads and user-data writes per second with p50 and p99 latency, on SQLite and on
// PostgreSQL (when BRIMVALE_TEST_PG_URL is set), printed side by side. Loopback only; every phase is
// bounded in time and in requests.
//
//   backend_bench [--seconds S] [--connections N] [--accounts N] [--core C]
#include <sched.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "e2e/backend/server_process.h"
#include "server/storage/pg_test_database.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using brimvale::testing::ServerProcess;

// accounts must not be below connections, because runStore() gives connection c the ticket of
// account c; main() raises it when needed. core is the server's core, which main() takes out of
// this process's own mask.
struct Settings {
    double seconds = 3.0;
    int connections = 64;
    int accounts = 2000;
    int core = 0;
    std::uint64_t maxRequests = 2'000'000;
};

// Rates and latencies come from answers with status 200; answers with another status go to
// failures and are not part of requests. The two rates differ in their divisor: 30,000 answers in
// 3 s of wall time are 10,000 perSecond, and if the server used 2.5 s of CPU for them, 12,000
// perCpuSecond.
struct PhaseResult {
    double perSecond = 0;
    double perCpuSecond = 0;  // requests per second of server CPU time: what one whole core would do
    double p50Ms = 0;
    double p99Ms = 0;
    std::uint64_t requests = 0;
    std::uint64_t failures = 0;
};

using MakeRequest = std::function<bhttp::request<bhttp::string_body>(int connection, std::uint64_t n)>;

// One keep-alive connection sending requests back to back until the phase ends.
class LoadConnection : public std::enable_shared_from_this<LoadConnection> {
public:
    // make, stop and budget are kept as references, so they must outlive the last handler.
    // runPhase() sees to that by joining its threads before it returns.
    LoadConnection(asio::io_context& io, int index, const MakeRequest& make, std::atomic<bool>& stop,
                   std::atomic<std::uint64_t>& budget)
        : stream_(io), index_(index), make_(make), stop_(stop), budget_(budget) {}

    // Queues the connect; nothing happens until the io_context runs. The pending handler holds a
    // shared_ptr to the connection, which keeps the stream and buffers alive while an operation
    // uses them, so the object must already be owned by a shared_ptr.
    void start(const tcp::endpoint& endpoint) {
        stream_.async_connect(endpoint, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->stream_.socket().set_option(tcp::no_delay(true));
            self->next();
        });
    }

    std::vector<double> latenciesMs;
    std::uint64_t failures = 0;

private:
    // Sends one request and calls itself again once the answer has been read, so a connection has
    // at most one request in flight and a slower server gets fewer requests, not a growing queue.
    // Once stop_ is set the chain ends after the current answer, and the connection no longer
    // holds up io.run().
    void next() {
        if (stop_ || budget_.fetch_sub(1) == 0) return;
        request_ = make_(index_, count_++);
        sent_ = Clock::now();
        bhttp::async_write(stream_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            // Beast parses into the message it is given, so that is emptied first. buffer_ is
            // kept, since it may hold bytes read beyond the last answer.
            self->response_ = {};
            bhttp::async_read(
                self->stream_, self->buffer_, self->response_, [self](beast::error_code ec2, std::size_t) {
                    if (ec2) return;
                    double ms = std::chrono::duration<double, std::milli>(Clock::now() - self->sent_).count();
                    if (self->response_.result_int() == 200)
                        self->latenciesMs.push_back(ms);
                    else
                        ++self->failures;
                    self->next();
                });
        });
    }

    beast::tcp_stream stream_;
    int index_;
    const MakeRequest& make_;
    std::atomic<bool>& stop_;
    std::atomic<std::uint64_t>& budget_;
    bhttp::request<bhttp::string_body> request_;
    bhttp::response<bhttp::string_body> response_;
    beast::flat_buffer buffer_;
    Clock::time_point sent_;
    std::uint64_t count_ = 0;
};

// User plus system CPU seconds the process `pid` has used so far.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field of stat is the program name in parentheses, which may itself contain spaces
    // or ')', so the split starts at the last ')'. close + 2 skips it and the space, which makes
    // the first word read field 3; utime is field 14 and stime field 15, both in clock ticks. At
    // 100 ticks a second, 150 + 50 ticks give 2.0 s.
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs one kind of request over fresh connections and gathers the figures. make is called from
// several threads at once, so it may read shared data but must not change it. The server's CPU
// time is taken before the first connect, so accepting the connections counts in it.
PhaseResult runPhase(std::uint16_t port, pid_t server, const Settings& s, const MakeRequest& make) {
    double cpuBefore = cpuSeconds(server);
    asio::io_context io;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> budget{s.maxRequests};
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    std::vector<std::shared_ptr<LoadConnection>> connections;
    for (int i = 0; i < s.connections; ++i) {
        connections.push_back(std::make_shared<LoadConnection>(io, i, make, stop, budget));
        connections.back()->start(endpoint);
    }
    auto begin = Clock::now();
    asio::steady_timer timer(
        io, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.seconds)));
    // Requests in flight are left to finish, not cancelled. io.run() returns once no handler is
    // left, so elapsed lasts until the final answer and can exceed s.seconds a little; the rates
    // divide by this real span.
    timer.async_wait([&](beast::error_code) { stop = true; });
    std::vector<std::thread> threads;
    // The threads share one io_context without a strand: a connection starts its next operation
    // from the handler of the one before, so two of its handlers never run at the same time.
    for (int t = 0; t < 4; ++t) threads.emplace_back([&] { io.run(); });
    for (auto& t : threads) t.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    double cpu = cpuSeconds(server) - cpuBefore;

    std::vector<double> all;
    PhaseResult r;
    for (auto& c : connections) {
        all.insert(all.end(), c->latenciesMs.begin(), c->latenciesMs.end());
        r.failures += c->failures;
    }
    std::sort(all.begin(), all.end());
    r.requests = all.size();
    r.perSecond = all.size() / elapsed;
    r.perCpuSecond = cpu > 0 ? all.size() / cpu : 0;
    if (!all.empty()) {
        // Percentiles are picked by index from the sorted list: with 1,000 samples p50 is element
        // 500 and p99 element 990. An empty list leaves both at 0.
        r.p50Ms = all[all.size() / 2];
        r.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return r;
}

bhttp::request<bhttp::string_body> post(const std::string& op, const nlohmann::json& body,
                                        const std::string& ticket) {
    bhttp::request<bhttp::string_body> req{bhttp::verb::post, "/v1/" + op, 11};
    req.set(bhttp::field::host, "127.0.0.1");
    req.set(bhttp::field::content_type, "application/json");
    if (!ticket.empty()) req.set(bhttp::field::authorization, "Bearer " + ticket);
    req.keep_alive(true);
    req.body() = body.dump();
    // Sets Content-Length from the body, so it has to come after the body is filled in.
    req.prepare_payload();
    return req;
}

struct StoreRun {
    std::string name;
    PhaseResult logins, reads, writes;
    bool ran = false;
    std::string why;
};

// Starts a server on a fresh data directory, creates the accounts, then runs the three phases in
// turn against that same server. An empty databaseUrl leaves the storage setting out of the
// environment. If the server does not start, ran stays false and why holds the reason for main()
// to print.
StoreRun runStore(const std::string& name, const std::string& databaseUrl, const Settings& s) {
    StoreRun run;
    run.name = name;
    auto root = brimvale::testing::freshTempDir("brimvale-bench-");
    std::map<std::string, std::string> env = {
        {"BRIMVALE_LIMITS_LOGINS_PER_MINUTE_PER_ACCOUNT", "0"},
        {"BRIMVALE_LIMITS_LOGINS_PER_MINUTE_PER_ADDRESS", "0"},
        {"BRIMVALE_SERVER_LOG_LEVEL", "warn"},
    };
    if (!databaseUrl.empty()) env["BRIMVALE_STORAGE_DATABASE_URL"] = databaseUrl;
    ServerProcess server;
    if (!server.start(root / "data", env, {"--threads", "1"})) {
        run.why = "server did not start";
        return run;
    }
    // Pin the whole server process (listener, workers, store) to one core.
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(s.core, &set);
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(server.pid()) + "/task")) {
        // On Linux affinity belongs to a thread, not to a process, so the entries under task are
        // set one by one. Threads the server starts later inherit the mask of the thread that
        // creates them.
        sched_setaffinity(std::stoi(entry.path().filename().string()), sizeof set, &set);
    }

    // Accounts and tickets, made once (not measured).
    std::vector<std::string> customIds, tickets;
    brimvale::testing::HttpClient setup(server.port());
    for (int i = 0; i < s.accounts; ++i) {
        customIds.push_back("bench-" + std::to_string(i));
        auto a = setup.call("LoginWithCustomID", {{"customId", customIds.back()}, {"createAccount", true}});
        tickets.push_back(a.json()["data"]["sessionTicket"].get<std::string>());
        // The read and write phases use tickets[c] with c below s.connections, so the accounts
        // beyond that need no data.
        if (i < s.connections) {
            setup.call("UpdateUserData",
                       {{"data",
                         {{"Coins", "100"},
                          {"Cues", "'0';'3'"},
                          {"UsedCue", "'0';'0';'0';'0'"},
                          {"PlayerName", "Guest123456"}}},
                        {"permission", "Public"}},
                       tickets.back());
        }
    }

    // Connections step through the accounts in strides of s.connections, so that for the same n
    // they log in to different accounts. With 64 connections and 2,000 accounts, connection 3
    // takes accounts 3, 67, 131 and so on; at n = 32 it reaches 2,051, which wraps to 51.
    run.logins = runPhase(server.port(), server.pid(), s, [&](int c, std::uint64_t n) {
        return post(
            "LoginWithCustomID",
            {{"customId", customIds[(c + n * s.connections) % customIds.size()]}, {"createAccount", true}},
            "");
    });
    run.reads = runPhase(server.port(), server.pid(), s, [&](int c, std::uint64_t) {
        return post("GetUserData", nlohmann::json::object(), tickets[c]);
    });
    run.writes = runPhase(server.port(), server.pid(), s, [&](int c, std::uint64_t n) {
        return post("UpdateUserData", {{"data", {{"Coins", std::to_string(n)}}}, {"permission", "Public"}},
                    tickets[c]);
    });
    server.stop();
    std::filesystem::remove_all(root);
    run.ran = true;
    return run;
}

void printRow(const char* what, const StoreRun& a, const PhaseResult& ra, const StoreRun& b,
              const PhaseResult& rb) {
    std::printf("%-18s %9.0f %8.0f %7.2f %7.2f", what, ra.perSecond, ra.perCpuSecond, ra.p50Ms, ra.p99Ms);
    if (b.ran) {
        std::printf(" | %9.0f %8.0f %7.2f %7.2f | %6.2fx", rb.perSecond, rb.perCpuSecond, rb.p50Ms, rb.p99Ms,
                    ra.perSecond > 0 ? rb.perSecond / ra.perSecond : 0.0);
    }
    std::printf("   (failures %llu/%llu)\n", static_cast<unsigned long long>(ra.failures + rb.failures),
                static_cast<unsigned long long>(ra.requests + rb.requests));
    (void)a;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds")) s.seconds = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--connections")) s.connections = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--accounts")) s.accounts = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--core")) s.core = std::atoi(argv[i + 1]);
    }
    s.accounts = std::max(s.accounts, s.connections);
    // Keep the load generator off the server's core.
    cpu_set_t mine;
    CPU_ZERO(&mine);
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int c = 0; c < cores; ++c) {
        if (c != s.core) CPU_SET(c, &mine);
    }
    // With one core the mask would be empty and the call refused, so it is skipped. Threads and
    // child processes started from here on inherit the mask; runStore() then moves the server's
    // threads to s.core.
    if (cores > 1) sched_setaffinity(0, sizeof mine, &mine);

    std::printf(
        "backend benchmark: server --threads 1 pinned to core %d, %d keep-alive connections, %.1f s a "
        "phase\n",
        s.core, s.connections, s.seconds);
    StoreRun sqlite = runStore("sqlite", "", s);
    StoreRun pg;
    std::unique_ptr<brimvale::testing::PgTestDatabase> db;
    if (std::getenv("BRIMVALE_TEST_PG_URL")) {
        db = std::make_unique<brimvale::testing::PgTestDatabase>();
        if (!db->url().empty())
            pg = runStore("postgresql", db->url(), s);
        else
            pg.why = db->error();
    } else {
        pg.why = "BRIMVALE_TEST_PG_URL is not set";
    }
    // A failed SQLite run ends the program with 1. A PostgreSQL run that did not happen is just
    // reported, and missed targets do not change the exit code.
    if (!sqlite.ran) {
        std::printf("sqlite run failed: %s\n", sqlite.why.c_str());
        return 1;
    }
    std::printf("\n%-18s %9s %8s %7s %7s", "sqlite", "req/s", "req/cpu-s", "p50 ms", "p99 ms");
    if (pg.ran)
        std::printf(" | %9s %8s %7s %7s | %7s", "postgres", "req/cpu-s", "p50 ms", "p99 ms", "pg/sqlite");
    std::printf("\n");
    printRow("guest logins", sqlite, sqlite.logins, pg, pg.logins);
    printRow("user-data reads", sqlite, sqlite.reads, pg, pg.reads);
    printRow("user-data writes", sqlite, sqlite.writes, pg, pg.writes);
    if (!pg.ran) std::printf("postgresql not measured: %s\n", pg.why.c_str());
    std::printf(
        "\nreq/cpu-s: answers per second of the server's own CPU time (listener, workers and store\n"
        "together), i.e. the rate one free core would give; req/s depends on what else runs there.\n");
    std::printf("\ntargets on sqlite: logins >= 5000/s %s, reads >= 20000/s at p99 < 20 ms %s\n",
                sqlite.logins.perSecond >= 5000 ? "met" : "NOT met",
                sqlite.reads.perSecond >= 20000 && sqlite.reads.p99Ms < 20 ? "met" : "NOT met");
    return 0;
}
