// BotE2e: a fixture for the end-to-end tests that run brimvale-bot processes against a real
// brimvale-server on SQLite in a fresh folder: it starts bots with their logs in files (straight to the
// server or through a relay's port), waits for them (killing one that overruns its limit), watches a
// running bot's log, and reads a player's coins back through the server's API.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "e2e/backend/server_process.h"

namespace brimvale::testing {

namespace fs = std::filesystem;

struct BotRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // the log lines without the bot's prefix

    // The lines of the given kinds, without their time.
    std::vector<std::string> kinds(std::initializer_list<const char*> wanted) const {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            const auto sp = l.find(' ');
            if (l.rfind("t=", 0) != 0 || sp == std::string::npos) continue;
            for (const char* k : wanted)
                if (l.compare(sp + 1, std::strlen(k) + 1, std::string(k) + " ") == 0)
                    out.push_back(l.substr(sp + 1));
        }
        return out;
    }
    std::string field(const std::string& kind, const std::string& name) const {
        const std::regex re(name + "=([^ ]+)");
        std::vector<std::string> candidates = kinds({kind.c_str()});
        for (const std::string& l : lines)
            if (l.rfind(kind + " ", 0) == 0) candidates.push_back(l);
        for (const std::string& l : candidates) {
            std::smatch m;
            if (std::regex_search(l, m, re)) return m[1];
        }
        return {};
    }
};

class BotE2e : public ::testing::Test {
protected:
    // Settings of the server beyond the defaults, as environment variables.
    virtual std::map<std::string, std::string> serverEnv() const { return {}; }

    void SetUp() override { startServer("45000", serverEnv()); }
    // `window`: milliseconds a dropped player keeps its place; `env`: more server settings.
    void startServer(const std::string& window, std::map<std::string, std::string> env = {}) {
        server_.stop();
        if (dir_.empty()) dir_ = freshTempDir("brimvale-bot-e2e-");
        env["BRIMVALE_LIMITS_LOGINS_PER_MINUTE_PER_ADDRESS"] = "100000";
        env["BRIMVALE_REALTIME_PHOTON_DISCONNECT_TIMEOUT_MS"] = window;
        ASSERT_TRUE(server_.start(dir_ / "data", env));
    }
    void TearDown() override {
        server_.stop();
        // A failed case keeps both bots' logs for a look.
        if (HasFailure()) return;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // `port`: where the bot finds the server (a relay's port); 0: the server's own.
    pid_t start(const std::string& name, std::vector<std::string> extra, unsigned short port = 0) {
        std::vector<std::string> args = {BRIMVALE_BOT_BINARY,
                                         "--server",
                                         "http://127.0.0.1:" + std::to_string(port ? port : server_.port()),
                                         "--name",
                                         name,
                                         "--profile",
                                         (dir_ / name).string(),
                                         "--level",
                                         "1",
                                         "--table",
                                         "1",
                                         "--speed",
                                         speed_,
                                         "--chat",
                                         "0.2"};
        args.insert(args.end(), extra.begin(), extra.end());
        const fs::path out = dir_ / (name + ".log");
        pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            FILE* f = std::fopen(out.c_str(), "w");
            if (f) dup2(fileno(f), STDOUT_FILENO);
            FILE* e = std::fopen((out.string() + ".err").c_str(), "w");
            if (e) dup2(fileno(e), STDERR_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    BotRun finish(pid_t pid, const std::string& name, std::chrono::seconds limit) {
        BotRun run;
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        bool exited = false;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!exited) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        } else if (WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
        }
        std::ifstream in(dir_ / (name + ".log"));
        const std::string prefix = "[" + name + "] ";
        for (std::string l; std::getline(in, l);)
            if (l.rfind(prefix, 0) == 0) run.lines.push_back(l.substr(prefix.size()));
        return run;
    }

    std::string coinsOf(const std::string& playerId) {
        HttpClient http(server_.port());
        auto login =
            http.call("LoginWithCustomID", {{"customId", "reader-" + playerId}, {"createAccount", true}});
        std::string ticket = login.json()["data"]["sessionTicket"];
        auto read = http.call("GetUserData", {{"playerId", playerId}}, ticket).json();
        auto& data = read["data"]["data"];
        return data.contains("Coins") ? data["Coins"]["value"].get<std::string>() : std::string("<absent>");
    }

    // Two bots play one frame at table 1, the first one (alice) starting a little earlier.
    std::pair<BotRun, BotRun> playFrame(std::vector<std::string> aliceExtra = {},
                                        std::vector<std::string> bobExtra = {}) {
        aliceExtra.insert(aliceExtra.begin(), {"--seed", "3"});
        bobExtra.insert(bobExtra.begin(), {"--seed", "4"});
        const pid_t a = start("alice", aliceExtra);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const pid_t b = start("bob", bobExtra);
        BotRun ra = finish(a, "alice", std::chrono::seconds(100));
        BotRun rb = finish(b, "bob", std::chrono::seconds(10));
        return {std::move(ra), std::move(rb)};
    }

    // Waits until the bot's log so far has a line containing `text` (the bot still running).
    bool logShows(const std::string& name, const std::string& text, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream in(dir_ / (name + ".log"));
            for (std::string l; std::getline(in, l);)
                if (l.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    static bool has(const BotRun& r, const std::string& text) {
        for (const auto& l : r.lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    static std::string dump(const BotRun& r) {
        std::ostringstream s;
        for (const auto& l : r.lines) s << l << '\n';
        return s.str();
    }

    fs::path dir_;
    ServerProcess server_;
    std::string speed_ = "12";  // game time per wall time of the bots
};

}  // namespace brimvale::testing
