// A client WebSocket connection driven by an io_context that the owner polls once per frame on the
// main thread: no threads, no blocking. The transport of the realtime and chat network clients'
// sessions, as wss:// when its TLS options say so (the server's certificate and name checked; a refused
// certificate closes it before it opens, with the reason). Incoming frames are queued and handed out by
// take(); nothing may call it from another thread.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/client_tls.h"
#include "platform/net/client_transport.h"

namespace brimvale::platform {

class WsClientTransport final : public ClientTransport {
public:
    explicit WsClientTransport(ClientTlsOptions tls = {});
    ~WsClientTransport() override;
    WsClientTransport(const WsClientTransport&) = delete;
    WsClientTransport& operator=(const WsClientTransport&) = delete;

    // Starts connecting; progress happens in poll().
    void open(const std::string& host, unsigned short port, const std::string& path) override;
    // Queues one binary frame; it goes out during poll() or flush().
    void send(std::string frame) override;
    // Starts writing what is queued and gives the socket a chance to take it now.
    void flush() override;
    // Runs the ready handlers of the io_context once (once per frame).
    void poll() override;
    // Closes politely (close frame) when open; the state becomes Closed at once.
    void close() override;

    State state() const override { return state_; }
    // Next received frame, oldest first.
    std::optional<std::string> take() override;
    // Why the connection ended (empty while it has not): the server's close reason or the error.
    const std::string& closeReason() const override { return closeReason_; }
    bool closedByServer() const { return closedByServer_; }

private:
    struct Connection;
    void fail(const std::string& reason, bool byServer);
    void secureHandshake();
    void websocketHandshake();
    void readNext();
    void writeNext();

    ClientTlsOptions tls_;
    std::shared_ptr<boost::asio::ssl::context> tlsContext_;  // set when TLS is enabled and could be set up
    std::string tlsSetupError_;
    boost::asio::io_context ioc_;
    std::shared_ptr<Connection> conn_;
    State state_ = State::Idle;
    std::deque<std::string> outgoing_;
    std::deque<std::string> incoming_;
    bool writing_ = false;
    std::string closeReason_;
    bool closedByServer_ = false;
};

}  // namespace brimvale::platform
