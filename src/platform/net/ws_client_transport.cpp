/*
 * Drives one WebSocket connection as a chain of asynchronous steps: resolve, connect, TLS
 * handshake if wanted, WebSocket handshake, then a read that re-arms itself and writes taken one
 * at a time from a queue. The steps advance only while poll(), flush(), close() or the destructor
 * runs the io_context. The handlers share ownership of their Connection, so its streams and buffer
 * outlive its replacement by a new one, and those of the chain check alive before they touch the
 * transport. Errors meet in fail(), which settles the state and the reason.
 */
#include "platform/net/ws_client_transport.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace brimvale::platform {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// The WebSocket over plain TCP or over TLS; visit() hands the one in use to code written once for both.
struct WsClientTransport::Connection {
    using Plain = websocket::stream<beast::tcp_stream>;
    using Secure = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

    Connection(net::io_context& ioc, net::ssl::context* tls) : resolver(ioc) {
        if (tls) {
            secure = std::make_unique<Secure>(ioc, *tls);
        } else {
            plain = std::make_unique<Plain>(ioc);
        }
    }
    // Both calls are compiled whichever stream exists, so f must accept either type and give the
    // same result type for both.
    template <typename F>
    decltype(auto) visit(F&& f) {
        return plain ? f(*plain) : f(*secure);
    }
    beast::tcp_stream& tcp() {
        return plain ? beast::get_lowest_layer(*plain) : beast::get_lowest_layer(*secure);
    }

    tcp::resolver resolver;
    std::unique_ptr<Plain> plain;
    std::unique_ptr<Secure> secure;
    beast::flat_buffer buffer;
    std::string host;
    std::string path;
    bool alive = true;  // false once the owner dropped it; late handlers then do nothing
};

WsClientTransport::WsClientTransport(ClientTlsOptions tls) : tls_(std::move(tls)) {
    // A failed setup leaves the context null and its reason in tlsSetupError_; open() reports it.
    if (tls_.enabled) tlsContext_ = makeClientTlsContext(tls_, tlsSetupError_);
}

WsClientTransport::~WsClientTransport() {
    if (conn_) {
        conn_->alive = false;
        boost::system::error_code ignored;
        conn_->tcp().socket().close(ignored);
    }
    // Let the cancelled handlers finish while this object still exists.
    ioc_.restart();
    ioc_.poll();
}

void WsClientTransport::open(const std::string& host, unsigned short port, const std::string& path) {
    if (conn_) {
        conn_->alive = false;
        boost::system::error_code ignored;
        conn_->tcp().socket().close(ignored);
    }
    conn_ = std::make_shared<Connection>(ioc_, tlsContext_.get());
    conn_->host = host;
    conn_->path = path;
    state_ = State::Connecting;
    outgoing_.clear();
    incoming_.clear();
    // A write handler of the dropped connection returns at its alive check without clearing this
    // flag, so a leftover true would block writes on the new connection.
    writing_ = false;
    closeReason_.clear();
    closedByServer_ = false;
    // With no context the Connection above was built plain, so stopping here keeps a TLS client
    // from connecting unencrypted. The state must already be Connecting, because fail() ignores a
    // Closed transport.
    if (tls_.enabled && !tlsContext_) return fail(tlsSetupError_, false);
    auto conn = conn_;
    conn->resolver.async_resolve(
        host, std::to_string(port),
        [this, conn](boost::system::error_code ec, tcp::resolver::results_type results) {
            if (!conn->alive) return;
            if (ec) return fail("cannot resolve " + conn->host + ": " + ec.message(), false);
            // One ten-second limit shared by the connect and the handshakes after it; the name
            // lookup before it is not covered.
            conn->tcp().expires_after(std::chrono::seconds(10));
            conn->tcp().async_connect(results,
                                      [this, conn](boost::system::error_code ec2, const tcp::endpoint&) {
                                          if (!conn->alive) return;
                                          if (ec2) return fail("cannot connect: " + ec2.message(), false);
                                          boost::system::error_code ignored;
                                          conn->tcp().socket().set_option(tcp::no_delay(true), ignored);
                                          if (conn->secure) {
                                              secureHandshake();
                                          } else {
                                              websocketHandshake();
                                          }
                                      });
        });
}

void WsClientTransport::secureHandshake() {
    auto conn = conn_;
    auto& tls = conn->secure->next_layer();
    std::string error;
    // The expected name has to be set before the handshake, which is when the certificate is
    // checked.
    if (!expectServerName(tls.native_handle(), conn->host, error)) return fail(error, false);
    tls.async_handshake(net::ssl::stream_base::client, [this, conn](boost::system::error_code ec) {
        if (!conn->alive) return;
        if (ec) return fail(describeHandshakeFailure(conn->secure->next_layer().native_handle(), ec), false);
        websocketHandshake();
    });
}

void WsClientTransport::websocketHandshake() {
    auto conn = conn_;
    conn->visit([this, conn](auto& ws) {
        ws.async_handshake(conn->host, conn->path, [this, conn](boost::system::error_code ec) {
            if (!conn->alive) return;
            if (ec) return fail("websocket handshake failed: " + ec.message(), false);
            // Lifts the connect limit, which would otherwise cut the open connection at its next
            // read or write past the ten seconds.
            conn->tcp().expires_never();
            conn->visit([](auto& open) {
                open.binary(true);
                open.auto_fragment(false);
                // A message above 16 MiB (16,777,216 bytes) makes the read fail, which ends the
                // connection.
                open.read_message_max(16 * 1024 * 1024);
            });
            state_ = State::Open;
            readNext();
            // Starts on frames that send() queued while the connection was still being made.
            writeNext();
        });
    });
}

void WsClientTransport::readNext() {
    auto conn = conn_;
    conn->visit([this, conn](auto& ws) {
        ws.async_read(conn->buffer, [this, conn](boost::system::error_code ec, std::size_t) {
            if (!conn->alive) return;
            if (ec) {
                if (ec == websocket::error::closed) {
                    // The lambda's auto return copies the close reason out of the stream, so the
                    // text below does not refer into it.
                    const auto reason = conn->visit([](auto& closed) { return closed.reason(); });
                    return fail(reason.reason.empty()
                                    ? std::string("closed by the server")
                                    : std::string(reason.reason.data(), reason.reason.size()),
                                true);
                }
                return fail("connection lost: " + ec.message(), true);
            }
            const auto data = conn->buffer.cdata();
            incoming_.emplace_back(static_cast<const char*>(data.data()), data.size());
            // The read appends to the buffer, so without this the next frame would begin with the
            // bytes of this one.
            conn->buffer.consume(conn->buffer.size());
            readNext();
        });
    });
}

void WsClientTransport::send(std::string frame) {
    if (state_ == State::Closed || state_ == State::Idle) return;
    outgoing_.push_back(std::move(frame));
}

void WsClientTransport::writeNext() {
    // Beast allows one outstanding write per stream; frames queued meanwhile wait for the handler,
    // which calls back here.
    if (writing_ || outgoing_.empty() || state_ != State::Open) return;
    writing_ = true;
    auto conn = conn_;
    conn->visit([this, conn](auto& ws) {
        // net::buffer only refers to the string, hence the pop in the handler and not here;
        // push_back on a deque leaves references to its elements valid.
        ws.async_write(net::buffer(outgoing_.front()),
                       [this, conn](boost::system::error_code ec, std::size_t) {
                           if (!conn->alive) return;
                           writing_ = false;
                           if (ec) return fail("connection lost: " + ec.message(), true);
                           outgoing_.pop_front();
                           writeNext();
                       });
    });
}

void WsClientTransport::flush() {
    writeNext();
    ioc_.restart();
    ioc_.poll();
}

void WsClientTransport::poll() {
    writeNext();
    // Running out of handlers stops the io_context, and a stopped one would run nothing.
    ioc_.restart();
    ioc_.poll();
}

void WsClientTransport::close() {
    // Closing again keeps the reason already recorded, and a transport that was never opened stays
    // Idle.
    if (!conn_ || state_ == State::Closed || state_ == State::Idle) {
        state_ = state_ == State::Idle ? State::Idle : State::Closed;
        return;
    }
    auto conn = conn_;
    if (state_ == State::Open) {
        // A last effort: the close frame goes out if the socket takes it now; the connection is dropped
        // either way, so a dead server cannot hold the client.
        conn->visit([conn](auto& ws) {
            ws.async_close(websocket::close_code::normal, [conn](boost::system::error_code) {
                boost::system::error_code ignored;
                conn->tcp().socket().close(ignored);
            });
        });
        ioc_.restart();
        ioc_.poll();
    }
    // Set only after the poll above, so a read finishing there can still queue its frame for
    // take().
    conn->alive = false;
    boost::system::error_code ignored;
    conn->tcp().socket().close(ignored);
    state_ = State::Closed;
    outgoing_.clear();
    closeReason_ = "closed by the client";
}

std::optional<std::string> WsClientTransport::take() {
    if (incoming_.empty()) return std::nullopt;
    std::string frame = std::move(incoming_.front());
    incoming_.pop_front();
    return frame;
}

void WsClientTransport::fail(const std::string& reason, bool byServer) {
    // The first reason wins: closing the socket aborts the other pending operations, and their
    // handlers arrive here with errors of their own. Received frames stay queued for take().
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    closeReason_ = reason;
    closedByServer_ = byServer;
    outgoing_.clear();
    if (conn_) {
        boost::system::error_code ignored;
        conn_->tcp().socket().close(ignored);
    }
}

}  // namespace brimvale::platform
