// Test support: starts brimvale-server as a child process on an ephemeral loopback port with its own data
// directory and environment, reads the bound port from its "listening on" line, and stops it by SIGTERM
// (or SIGKILL for crash tests). Also a small blocking HTTP client and a Graph-style service double.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace brimvale::testing {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = boost::asio::ip::tcp;

// Two random numbers in the name keep parallel runs apart. The caller removes the folder; a
// failure to create it throws.
inline std::filesystem::path freshTempDir(const std::string& prefix) {
    std::random_device rd;
    auto dir =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Owns at most one child at a time: pid_ is positive while there is one to signal and reap, and -1
// otherwise. The destructor stops a child that is still running.
class ServerProcess {
public:
    // `env` adds BRIMVALE_* settings; the data directory is `dataDir` (kept across restarts by the caller).
    bool start(const std::filesystem::path& dataDir, std::map<std::string, std::string> env,
               std::vector<std::string> args = {}) {
        // Remembered so that restart() can repeat the same start.
        dataDir_ = dataDir;
        env_ = env;
        args_ = args;
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            // The server's stderr goes to a log beside the data directory: /tmp/x/data gives
            // /tmp/x/data.log. The parent folder must exist already, and appending keeps the
            // output of earlier runs across restarts.
            int devnull = ::open((dataDir.parent_path() / (dataDir.filename().string() + ".log")).c_str(),
                                 O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (devnull >= 0) dup2(devnull, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("BRIMVALE_STORAGE_DATA_DIR", dataDir.c_str(), 1);
            setenv("BRIMVALE_SERVER_PORT", "0", 1);
            setenv("BRIMVALE_SERVER_HOST", "127.0.0.1", 1);
            for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
            std::vector<char*> argv;
            std::string binary = BRIMVALE_SERVER_BINARY;
            std::string threads = "--threads";
            std::string two = "2";
            argv.push_back(binary.data());
            // Two threads unless the caller chooses. Only an argument that is exactly "--threads"
            // counts, with the number as the next argument.
            if (std::find(args.begin(), args.end(), threads) == args.end()) {
                argv.push_back(threads.data());
                argv.push_back(two.data());
            }
            for (auto& a : args) argv.push_back(a.data());
            // execv finds the end of the list by this null pointer.
            argv.push_back(nullptr);
            // From here on a relative path, including that of the binary, is resolved from the
            // parent of the data directory.
            chdir(dataDir.parent_path().c_str());
            execv(binary.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process; the pipe then closes and the parent's start() returns
            // false.
            _exit(127);
        }
        // Without this the parent would itself hold the pipe open, and the read loop below would
        // never see the end of input if the server died before printing its port.
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256];
        port_ = 0;
        // Blocks until the port line or the end of the output, with no time limit of its own.
        while (f && std::fgets(line, sizeof line, f)) {
            unsigned port = 0;
            if (std::sscanf(line, "listening on 127.0.0.1:%u", &port) == 1) {
                port_ = static_cast<std::uint16_t>(port);
                break;
            }
        }
        if (f) std::fclose(f);
        // After false, a child that was forked still belongs to this object, and stop() or the
        // destructor reaps it.
        return port_ != 0;
    }

    // SIGTERM and wait; returns the exit status (or -1).
    int stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        // Makes a second stop(), or the destructor after it, do nothing instead of signalling a
        // pid that may have been reused.
        pid_ = -1;
        // A server ended by a signal gives -1, the same as when none was running.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void crash() {
        if (pid_ <= 0) return;
        // SIGKILL cannot be caught, so the server gets no chance to flush or shut down in order.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Call stop() or crash() first, because start() overwrites pid_. The port is normally chosen
    // afresh, so read port() again and make new clients.
    bool restart() { return start(dataDir_, env_, args_); }
    ~ServerProcess() { stop(); }

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    std::filesystem::path dataDir_;
    std::map<std::string, std::string> env_;
    std::vector<std::string> args_;
};

struct HttpAnswer {
    unsigned status = 0;  // 0: no answer (connection failed)
    std::string body;
    std::map<std::string, std::string> headers;
    // A body that is not JSON gives a discarded value instead of a parse exception, so check the
    // status before indexing into it.
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// One keep-alive connection; reconnects when the server closed it.
class HttpClient {
public:
    // With `retry`, a request whose connection was closed under it is sent once more on a new one, as a
    // browser does for a keep-alive connection that the server closed while idle.
    explicit HttpClient(std::uint16_t port, bool retry = true) : port_(port), retry_(retry) {}

    HttpAnswer request(bhttp::verb verb, const std::string& target, const std::string& body = {},
                       const std::string& ticket = {}, const std::string& contentType = "application/json") {
        // Any exception, even a failed connect, uses up an attempt. With retry the server may
        // therefore handle the same request twice; pass false where that matters.
        for (int attempt = 0; attempt < (retry_ ? 2 : 1); ++attempt) {
            try {
                if (!stream_) connect();
                bhttp::request<bhttp::string_body> req{verb, target, 11};
                req.set(bhttp::field::host, "127.0.0.1");
                if (!ticket.empty()) req.set(bhttp::field::authorization, "Bearer " + ticket);
                if (!body.empty()) req.set(bhttp::field::content_type, contentType);
                req.body() = body;
                req.prepare_payload();
                req.keep_alive(true);
                bhttp::write(*stream_, req);
                bhttp::response_parser<bhttp::string_body> parser;
                // 64 << 20 is 64 MiB. An answer above the limit makes the read throw and ends up
                // as status 0.
                parser.body_limit(64 << 20);
                bhttp::read(*stream_, buffer_, parser);
                auto& res = parser.get();
                HttpAnswer a{res.result_int(), res.body(), {}};
                // A header that occurs more than once keeps its last value, and lookups in the map
                // are case-sensitive.
                for (const auto& h : res) a.headers[std::string(h.name_string())] = std::string(h.value());
                if (!res.keep_alive()) stream_.reset();
                return a;
            } catch (const std::exception&) {
                // The state of the connection is unknown after a failure, so the next attempt or
                // request opens a new one.
                stream_.reset();
            }
        }
        return {};
    }

    // The login and recovery operations name the server's title (its default, the game's own id) unless
    // the body names one itself.
    HttpAnswer call(const std::string& operation, const nlohmann::json& body,
                    const std::string& ticket = {}) {
        static const std::set<std::string> titled = {"LoginWithCustomID", "LoginWithEmailAddress",
                                                     "RegisterUser", "LoginWithSocialToken",
                                                     "SendAccountRecoveryEmail"};
        nlohmann::json sent = body;
        // A test can send a different title by putting its own titleId in the body.
        if (titled.count(operation) && sent.is_object() && !sent.contains("titleId"))
            sent["titleId"] = kTitleId;
        return request(bhttp::verb::post, "/v1/" + operation, sent.dump(), ticket);
    }

    static constexpr const char* kTitleId = "B71E4";

private:
    void connect() {
        stream_ = std::make_unique<beast::tcp_stream>(io_);
        stream_->expires_after(std::chrono::seconds(30));
        stream_->connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port_));
        // Bytes left over from the previous connection must not be read as the start of the next
        // answer.
        buffer_.clear();
    }
    std::uint16_t port_;
    bool retry_ = true;
    boost::asio::io_context io_;
    std::unique_ptr<beast::tcp_stream> stream_;
    beast::flat_buffer buffer_;
};

// A Graph-style service double on a loopback port: answers GET paths from a table, 404 otherwise.
class GraphDouble {
public:
    using Route = std::function<std::optional<std::string>(const std::string& target)>;
    // Port 0 lets the system pick a free port, which is read back before baseUrl() can be asked
    // for it.
    explicit GraphDouble(Route route)
        : route_(std::move(route)), acceptor_(io_, tcp::endpoint(tcp::v4(), 0)) {
        port_ = acceptor_.local_endpoint().port();
        // Started in the body, when all members exist, because serve() uses the mutex and the list
        // declared after thread_.
        thread_ = std::thread([this] { serve(); });
    }
    ~GraphDouble() {
        // Set before the connection below, so that serve() sees it as soon as accept returns and
        // leaves its loop.
        stopping_ = true;
        boost::system::error_code ec;
        // Wake the blocking accept with one last connection.
        tcp::socket s(io_);
        s.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port_), ec);
        thread_.join();
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Returns a copy under the lock, since the serving thread may be appending.
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    // Handles one connection at a time and one request on each. The route runs on this thread, so
    // it must not throw and has to guard state it shares with the test.
    void serve() {
        while (!stopping_) {
            tcp::socket socket(io_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (ec || stopping_) break;
            beast::flat_buffer buffer;
            bhttp::request<bhttp::string_body> req;
            bhttp::read(socket, buffer, req, ec);
            if (ec) continue;
            std::string target(req.target());
            {
                // Recorded before the answer is sent, so a client that has its answer finds the
                // target in targets(). The lock is released before the route runs.
                std::lock_guard lock(mutex_);
                targets_.push_back(target);
            }
            auto body = route_(target);
            // A route that returns nothing gives status 400 with a JSON error body.
            bhttp::response<bhttp::string_body> res{body ? bhttp::status::ok : bhttp::status::bad_request,
                                                    11};
            res.set(bhttp::field::content_type, "application/json");
            res.body() = body ? *body : R"({"error":{"message":"bad request"}})";
            res.prepare_payload();
            // Tells the client to connect anew, as the socket closes at the end of this pass.
            res.keep_alive(false);
            bhttp::write(socket, res, ec);
        }
    }
    Route route_;
    boost::asio::io_context io_;
    tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> targets_;
};

}  // namespace brimvale::testing
