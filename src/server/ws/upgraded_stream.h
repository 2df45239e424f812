// The connection the HTTP listener hands to a WebSocket service on an upgrade: the plain TCP socket, or
// the TLS stream whose handshake the listener has done. Made on a listener thread and moved into the
// service's connection, which owns it from then on.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <memory>
#include <variant>

namespace brimvale::server {

using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

class UpgradedStream {
public:
    // Implicit: a plain socket is what the listener hands over without TLS.
    UpgradedStream(boost::asio::ip::tcp::socket socket) : stream_(std::move(socket)) {}
    explicit UpgradedStream(std::unique_ptr<TlsStream> tls) : stream_(std::move(tls)) {}

    bool isTls() const { return std::holds_alternative<std::unique_ptr<TlsStream>>(stream_); }
    // The plain socket; for a TLS stream, the TCP socket under it can no longer be taken alone.
    boost::asio::ip::tcp::socket takeSocket() {
        return std::move(std::get<boost::asio::ip::tcp::socket>(stream_));
    }
    std::unique_ptr<TlsStream> takeTls() { return std::move(std::get<std::unique_ptr<TlsStream>>(stream_)); }

private:
    std::variant<boost::asio::ip::tcp::socket, std::unique_ptr<TlsStream>> stream_;
};

}  // namespace brimvale::server
