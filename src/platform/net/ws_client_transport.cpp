#include "platform/net/ws_client_transport.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

namespace brimvale::platform {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct WsClientTransport::Connection {
    explicit Connection(net::io_context& ioc) : resolver(ioc), ws(ioc) {}
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::string host;
    std::string path;
    bool alive = true;  // false once the owner dropped it; late handlers then do nothing
};

WsClientTransport::WsClientTransport() = default;

WsClientTransport::~WsClientTransport() {
    if (conn_) {
        conn_->alive = false;
        boost::system::error_code ignored;
        beast::get_lowest_layer(conn_->ws).socket().close(ignored);
    }
    // Let the cancelled handlers finish while this object still exists.
    ioc_.restart();
    ioc_.poll();
}

void WsClientTransport::open(const std::string& host, unsigned short port, const std::string& path) {
    if (conn_) {
        conn_->alive = false;
        boost::system::error_code ignored;
        beast::get_lowest_layer(conn_->ws).socket().close(ignored);
    }
    conn_ = std::make_shared<Connection>(ioc_);
    conn_->host = host;
    conn_->path = path;
    state_ = State::Connecting;
    outgoing_.clear();
    incoming_.clear();
    writing_ = false;
    closeReason_.clear();
    closedByServer_ = false;
    auto conn = conn_;
    conn->resolver.async_resolve(
        host, std::to_string(port),
        [this, conn](boost::system::error_code ec, tcp::resolver::results_type results) {
            if (!conn->alive) return;
            if (ec) return fail("cannot resolve " + conn->host + ": " + ec.message(), false);
            beast::get_lowest_layer(conn->ws).expires_after(std::chrono::seconds(10));
            beast::get_lowest_layer(conn->ws).async_connect(
                results, [this, conn](boost::system::error_code ec2, const tcp::endpoint&) {
                    if (!conn->alive) return;
                    if (ec2) return fail("cannot connect: " + ec2.message(), false);
                    boost::system::error_code ignored;
                    beast::get_lowest_layer(conn->ws).socket().set_option(tcp::no_delay(true), ignored);
                    conn->ws.async_handshake(
                        conn->host, conn->path, [this, conn](boost::system::error_code ec3) {
                            if (!conn->alive) return;
                            if (ec3) return fail("websocket handshake failed: " + ec3.message(), false);
                            beast::get_lowest_layer(conn->ws).expires_never();
                            conn->ws.binary(true);
                            conn->ws.auto_fragment(false);
                            conn->ws.read_message_max(16 * 1024 * 1024);
                            state_ = State::Open;
                            readNext();
                            writeNext();
                        });
                });
        });
}

void WsClientTransport::readNext() {
    auto conn = conn_;
    conn->ws.async_read(conn->buffer, [this, conn](boost::system::error_code ec, std::size_t) {
        if (!conn->alive) return;
        if (ec) {
            if (ec == websocket::error::closed) {
                const auto& reason = conn->ws.reason();
                return fail(reason.reason.empty() ? std::string("closed by the server")
                                                  : std::string(reason.reason.data(), reason.reason.size()),
                            true);
            }
            return fail("connection lost: " + ec.message(), true);
        }
        const auto data = conn->buffer.cdata();
        incoming_.emplace_back(static_cast<const char*>(data.data()), data.size());
        conn->buffer.consume(conn->buffer.size());
        readNext();
    });
}

void WsClientTransport::send(std::string frame) {
    if (state_ == State::Closed || state_ == State::Idle) return;
    outgoing_.push_back(std::move(frame));
}

void WsClientTransport::writeNext() {
    if (writing_ || outgoing_.empty() || state_ != State::Open) return;
    writing_ = true;
    auto conn = conn_;
    conn->ws.async_write(net::buffer(outgoing_.front()),
                         [this, conn](boost::system::error_code ec, std::size_t) {
                             if (!conn->alive) return;
                             writing_ = false;
                             if (ec) return fail("connection lost: " + ec.message(), true);
                             outgoing_.pop_front();
                             writeNext();
                         });
}

void WsClientTransport::flush() {
    writeNext();
    ioc_.restart();
    ioc_.poll();
}

void WsClientTransport::poll() {
    writeNext();
    ioc_.restart();
    ioc_.poll();
}

void WsClientTransport::close() {
    if (!conn_ || state_ == State::Closed || state_ == State::Idle) {
        state_ = state_ == State::Idle ? State::Idle : State::Closed;
        return;
    }
    auto conn = conn_;
    if (state_ == State::Open) {
        // A last effort: the close frame goes out if the socket takes it now; the connection is dropped
        // either way, so a dead server cannot hold the client.
        conn->ws.async_close(websocket::close_code::normal, [conn](boost::system::error_code) {
            boost::system::error_code ignored;
            beast::get_lowest_layer(conn->ws).socket().close(ignored);
        });
        ioc_.restart();
        ioc_.poll();
    }
    conn->alive = false;
    boost::system::error_code ignored;
    beast::get_lowest_layer(conn->ws).socket().close(ignored);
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
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    closeReason_ = reason;
    closedByServer_ = byServer;
    outgoing_.clear();
    if (conn_) {
        boost::system::error_code ignored;
        beast::get_lowest_layer(conn_->ws).socket().close(ignored);
    }
}

}  // namespace brimvale::platform
