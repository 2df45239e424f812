// brimvale-server's HTTP/1.1 listener (Boost.Beast) on a pool of threads, shared by every service on the
// one port, over TLS when the options carry a TLS context (each connection's handshake comes first).
// Plain requests go to the Handler; every request on a registered WebSocket path is handed, connection
// (plain socket or TLS stream) and request, to that path's UpgradeHandler (the realtime room and chat
// services use this), which also answers the requests there that are no WebSocket upgrade.
//
// Threads: the Handler runs on a listener thread and must not block for long; it may hand work elsewhere
// and call Respond later from any thread, exactly once. An UpgradeHandler also runs on a listener thread and
// owns the connection from then on (it typically builds a websocket::stream over it and accepts the
// request).
// Nothing the client sent after the upgrade request is lost: such a connection gets 400 instead.
// Register upgrade handlers before start(). stop() is graceful: no new connections, requests being handled
// are answered, idle connections close, then the threads end.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/http/metrics.h"
#include "server/ws/upgraded_stream.h"

namespace brimvale::server::http {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;
using Respond = std::function<void(Response)>;
using Handler = std::function<void(Request request, const std::string& clientAddress, Respond respond)>;
using server::TlsStream;
using server::UpgradedStream;
using UpgradeHandler = std::function<void(UpgradedStream stream, Request request)>;

struct HttpServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    int threads = 1;
    std::uint64_t maxBodyBytes = 64 * 1024;
    std::chrono::seconds idleTimeout{60};
    // Set: every connection speaks TLS with this context's certificate. Null: plain HTTP.
    std::shared_ptr<boost::asio::ssl::context> tls;
};

// A JSON or text answer with the usual headers; keep-alive is set by the listener.
Response makeResponse(unsigned status, std::string body, const char* contentType = "application/json");

class Session;
template <typename Stream>
class StreamSession;

class HttpServer {
public:
    HttpServer(HttpServerOptions options, Handler handler, Metrics& metrics);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Takes over the requests whose target path (without the query) equals `path`.
    void addUpgradeHandler(const std::string& path, UpgradeHandler handler);

    // Binds and listens without serving yet, so that port() is known (an ephemeral port included)
    // before any thread runs; false with `error` set when the address cannot be bound.
    bool bind(std::string& error);
    // Binds (unless bind() has) and starts the threads; false with `error` set when the address cannot
    // be bound.
    bool start(std::string& error);
    std::uint16_t port() const { return boundPort_; }
    boost::asio::io_context& ioContext() { return io_; }

    // Graceful stop; waits at most `grace` for requests being handled. Safe to call twice.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(10000));

private:
    template <typename Stream>
    friend class StreamSession;
    void accept();
    void sessionStarted(const std::shared_ptr<Session>& s);
    const UpgradeHandler* upgradeHandlerFor(const std::string& path) const;

    HttpServerOptions options_;
    Handler handler_;
    Metrics& metrics_;
    boost::asio::io_context io_;
    // Keeps the threads running while answers are being prepared elsewhere and no socket operation is
    // pending.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keepRunning_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::map<std::string, UpgradeHandler> upgrades_;
    std::vector<std::thread> threads_;
    std::uint16_t boundPort_ = 0;

    std::atomic<bool> stopping_{false};
    std::mutex sessionsMutex_;
    std::map<Session*, std::weak_ptr<Session>> sessions_;
    std::atomic<int> inFlight_{0};
    bool stopped_ = false;
};

}  // namespace brimvale::server::http
