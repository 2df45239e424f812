#include "server/http/http_server.h"

#include <spdlog/spdlog.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

namespace brimvale::server::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

Response makeResponse(unsigned status, std::string body, const char* contentType) {
    Response res{static_cast<bhttp::status>(status), 11};
    res.set(bhttp::field::server, "brimvale-server");
    res.set(bhttp::field::content_type, contentType);
    res.set(bhttp::field::cache_control, "no-store");
    res.body() = std::move(body);
    res.prepare_payload();
    return res;
}

namespace {
// The listener's own refusals carry the same envelope as the API's answers: numeric code, status name,
// error code and message. The texts are literals of this file, so they need no escaping.
Response errorResponse(unsigned status, const char* statusName, const char* code, const char* message) {
    return makeResponse(status, "{\"code\":" + std::to_string(status) + ",\"status\":\"" + statusName +
                                    "\",\"error\":\"" + code + "\",\"errorMessage\":\"" + message + "\"}");
}

// Writes the start line and the header fields of `response` into `out` exactly as Beast's serializer would.
// False for a chunked answer, which is left to Beast.
bool serializeHeader(const Response& response, std::string& out) {
    if (response.chunked()) return false;
    out.clear();
    unsigned version = response.version();
    out += "HTTP/";
    out += static_cast<char>('0' + version / 10);
    out += '.';
    out += static_cast<char>('0' + version % 10);
    out += ' ';
    char status[4] = {static_cast<char>('0' + response.result_int() / 100 % 10),
                      static_cast<char>('0' + response.result_int() / 10 % 10),
                      static_cast<char>('0' + response.result_int() % 10), ' '};
    out.append(status, 4);
    auto reason = response.reason();
    out.append(reason.data(), reason.size());
    out += "\r\n";
    for (const auto& field : response) {
        auto name = field.name_string();
        auto value = field.value();
        out.append(name.data(), name.size());
        out += ": ";
        out.append(value.data(), value.size());
        out += "\r\n";
    }
    out += "\r\n";
    return true;
}
}  // namespace

// What the server keeps of a connection to close it at shutdown.
class Session {
public:
    virtual ~Session() = default;
    // Called at shutdown: an idle connection closes now, a busy one after its answer.
    virtual void closeWhenIdle() = 0;
};

namespace {

constexpr auto kTlsHandshakeTimeout = std::chrono::seconds(10);

// The two kinds of connection: Stream is beast::tcp_stream, or TlsStream over one.
beast::tcp_stream& tcpOf(beast::tcp_stream& stream) {
    return stream;
}
beast::tcp_stream& tcpOf(TlsStream& stream) {
    return stream.next_layer();
}

}  // namespace

// One client connection: (with TLS, the handshake first) reads a request, hands it to the handler, writes
// the answer, repeats while the client keeps the connection alive. All of its work runs on its own
// strand.
template <typename Stream>
class StreamSession final : public Session, public std::enable_shared_from_this<StreamSession<Stream>> {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    StreamSession(tcp::socket socket, HttpServer& server)
        : executor_(socket.get_executor()), stream_(makeStream(std::move(socket), server)), server_(server) {
        beast::error_code ec;
        auto endpoint = tcpOf(*stream_).socket().remote_endpoint(ec);
        if (!ec) clientAddress_ = endpoint.address().to_string();
    }

    void start() {
        server_.metrics_.connectionOpened();
        asio::dispatch(executor_, [self = this->shared_from_this()] {
            if constexpr (kTls) {
                self->handshake();
            } else {
                self->read();
            }
        });
    }

    ~StreamSession() override { server_.metrics_.connectionClosed(); }

    void closeWhenIdle() override {
        asio::post(executor_, [self = this->shared_from_this()] {
            self->closeAfterAnswer_ = true;
            if (!self->busy_) self->close();
        });
    }

private:
    static std::unique_ptr<Stream> makeStream(tcp::socket socket, HttpServer& server) {
        if constexpr (kTls) {
            return std::make_unique<Stream>(beast::tcp_stream(std::move(socket)), *server.options_.tls);
        } else {
            return std::make_unique<Stream>(std::move(socket));
        }
    }

    void handshake() {
        tcpOf(*stream_).expires_after(kTlsHandshakeTimeout);
        stream_->async_handshake(
            asio::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                if (ec) {
                    // Scanners and clients that refuse our certificate: not worth
                    // more than a debug line each.
                    spdlog::debug("tls handshake with {} failed: {}", self->clientAddress_, ec.message());
                    return self->close();
                }
                self->read();
            });
    }

    void read() {
        parser_.emplace();
        parser_->body_limit(server_.options_.maxBodyBytes);
        tcpOf(*stream_).expires_after(server_.options_.idleTimeout);
        bhttp::async_read(
            *stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        // A read that had already completed when the connection was closed (a stop closing it as idle)
        // still arrives here without an error: its request can no longer be answered, so it is not
        // handled either.
        if (closed_) return;
        if (ec == bhttp::error::end_of_stream || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
            ec == asio::error::eof) {
            return close();
        }
        started_ = std::chrono::steady_clock::now();
        if (ec == bhttp::error::body_limit) {
            busy_ = true;
            ++server_.inFlight_;
            return write(errorResponse(413, "PayloadTooLarge", "RequestTooLarge",
                                       "The request body is larger than allowed"),
                         false);
        }
        if (ec) {
            busy_ = true;
            ++server_.inFlight_;
            return write(
                errorResponse(400, "BadRequest", "MalformedRequest", "The HTTP request could not be read"),
                false);
        }
        Request request = parser_->release();
        // Every request on a WebSocket path goes to its service, which also answers the ones that are no
        // proper upgrade (a POST, a missing "Upgrade: websocket") with 400 naming the problem.
        std::string path(request.target().substr(0, request.target().find('?')));
        if (const UpgradeHandler* upgrade = server_.upgradeHandlerFor(path)) {
            // A client may not send frames before the 101 answer; bytes read past the request would be
            // lost in the hand-over, so such a connection is refused rather than silently cut short.
            if (buffer_.size() != 0) {
                busy_ = true;
                ++server_.inFlight_;
                return write(
                    errorResponse(400, "BadRequest", "MalformedRequest", "Data followed the upgrade request"),
                    false);
            }
            tcpOf(*stream_).expires_never();
            closed_ = true;  // the service owns the connection now
            if constexpr (kTls) {
                (*upgrade)(UpgradedStream(std::move(stream_)), std::move(request));
            } else {
                (*upgrade)(UpgradedStream(stream_->release_socket()), std::move(request));
            }
            return;
        }
        busy_ = true;
        ++server_.inFlight_;
        keepAlive_ = request.keep_alive();
        unsigned version = request.version();
        std::uint64_t sequence = ++requests_;
        Respond respond = [self = this->shared_from_this(), version, sequence](Response response) {
            // A handler that answers twice: the first answer stands.
            std::uint64_t expected = sequence - 1;
            if (!self->answered_.compare_exchange_strong(expected, sequence)) return;
            response.version(version);
            asio::dispatch(self->executor_, [self, response = std::move(response)]() mutable {
                self->write(std::move(response), self->keepAlive_);
            });
        };
        try {
            server_.handler_(std::move(request), clientAddress_, respond);
        } catch (const std::exception& e) {
            // A fault in a handler must not take the listener thread down with it.
            spdlog::error("http handler failed: {}", e.what());
            respond(errorResponse(500, "InternalServerError", "InternalError",
                                  "The server could not complete the request"));
        }
    }

    void write(Response response, bool keepAlive) {
        keepAlive = keepAlive && !closeAfterAnswer_ && !server_.stopping_;
        response.keep_alive(keepAlive);
        response_ = std::move(response);
        tcpOf(*stream_).expires_after(std::chrono::seconds(30));
        auto done = [self = this->shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
            self->onWrite(ec, keepAlive);
        };
        // The header goes out of a buffer kept by the connection, in one gathered write with the body: the
        // same bytes as Beast's serializer at a fraction of its cost per answer.
        if (serializeHeader(response_, header_)) {
            std::array<asio::const_buffer, 2> buffers = {asio::buffer(header_),
                                                         asio::buffer(response_.body())};
            asio::async_write(*stream_, buffers, std::move(done));
        } else {
            bhttp::async_write(*stream_, response_, std::move(done));
        }
    }

    void onWrite(beast::error_code ec, bool keepAlive) {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        server_.metrics_.recordRequest(response_.result_int(), seconds);
        response_ = {};
        busy_ = false;
        --server_.inFlight_;
        if (ec || !keepAlive) return close();
        read();
    }

    void close() {
        closed_ = true;
        if (!stream_) return;  // handed over to a WebSocket service
        // With TLS too the TCP side just ends: the answers carry their length, so no close_notify is
        // needed to tell a complete answer from a cut one, and a peer cannot hold the connection open.
        beast::error_code ignored;
        tcpOf(*stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
        tcpOf(*stream_).close();
    }

    asio::any_io_executor executor_;  // the connection's strand, also once the stream is handed over
    std::unique_ptr<Stream> stream_;
    HttpServer& server_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    Response response_;   // the answer being written
    std::string header_;  // its serialised header; the capacity is kept from one answer to the next
    std::uint64_t requests_ = 0;
    std::atomic<std::uint64_t> answered_{0};  // sequence number of the last request answered
    std::string clientAddress_;
    std::chrono::steady_clock::time_point started_;
    bool keepAlive_ = true;
    bool busy_ = false;
    bool closeAfterAnswer_ = false;
    bool closed_ = false;

    friend class HttpServer;
};

HttpServer::HttpServer(HttpServerOptions options, Handler handler, Metrics& metrics)
    : options_(std::move(options)),
      handler_(std::move(handler)),
      metrics_(metrics),
      keepRunning_(io_.get_executor()),
      acceptor_(io_) {}

HttpServer::~HttpServer() {
    stop(std::chrono::milliseconds(2000));
}

void HttpServer::addUpgradeHandler(const std::string& path, UpgradeHandler handler) {
    upgrades_[path] = std::move(handler);
}

const UpgradeHandler* HttpServer::upgradeHandlerFor(const std::string& path) const {
    auto it = upgrades_.find(path);
    return it == upgrades_.end() ? nullptr : &it->second;
}

bool HttpServer::bind(std::string& error) {
    if (acceptor_.is_open()) return true;
    beast::error_code ec;
    auto address = asio::ip::make_address(options_.host, ec);
    if (ec) {
        error = "bad listen address " + options_.host;
        return false;
    }
    tcp::endpoint endpoint(address, options_.port);
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error =
            "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " + ec.message();
        return false;
    }
    boundPort_ = acceptor_.local_endpoint().port();
    return true;
}

bool HttpServer::start(std::string& error) {
    if (!bind(error)) return false;
    accept();
    for (int i = 0; i < std::max(1, options_.threads); ++i) {
        threads_.emplace_back([this] { io_.run(); });
    }
    return true;
}

void HttpServer::accept() {
    acceptor_.async_accept(asio::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
        if (stopping_) return;
        if (!ec) {
            socket.set_option(tcp::no_delay(true), ec);
            if (options_.tls) {
                auto session = std::make_shared<StreamSession<TlsStream>>(std::move(socket), *this);
                sessionStarted(session);
                session->start();
            } else {
                auto session = std::make_shared<StreamSession<beast::tcp_stream>>(std::move(socket), *this);
                sessionStarted(session);
                session->start();
            }
        } else if (ec == asio::error::no_descriptors) {
            spdlog::warn("out of file descriptors; refusing a connection");
        }
        accept();
    });
}

void HttpServer::sessionStarted(const std::shared_ptr<Session>& s) {
    std::lock_guard lock(sessionsMutex_);
    sessions_[s.get()] = s;
    // Forget sessions that have ended (weak pointers that expired) now and then.
    if (sessions_.size() % 256 == 0) {
        for (auto it = sessions_.begin(); it != sessions_.end();) {
            it = it->second.expired() ? sessions_.erase(it) : std::next(it);
        }
    }
}

void HttpServer::stop(std::chrono::milliseconds grace) {
    if (stopped_) return;
    stopped_ = true;
    stopping_ = true;
    asio::post(io_, [this] {
        beast::error_code ignored;
        acceptor_.close(ignored);
    });
    {
        std::lock_guard lock(sessionsMutex_);
        for (auto& [raw, weak] : sessions_) {
            if (auto s = weak.lock()) s->closeWhenIdle();
        }
    }
    auto deadline = std::chrono::steady_clock::now() + grace;
    while (inFlight_.load() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Let the last answers reach their sockets.
    while (metrics_.openConnections() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Connections handed over to the WebSocket services share these threads: once their services have
    // closed them, their last handlers still have to run, or a room and its players, which hold each
    // other, are never freed. The threads return when no work is left; what is busy past the deadline
    // (or a short moment, when the grace is used up) is cut off.
    keepRunning_.reset();
    const auto last = std::max(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
    while (!io_.stopped() && std::chrono::steady_clock::now() < last) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    io_.stop();
    for (auto& t : threads_) {
        if (t.joinable()) t.join();
    }
    threads_.clear();
}

}  // namespace brimvale::server::http
