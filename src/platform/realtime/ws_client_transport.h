// A client WebSocket connection driven by an io_context that the owner polls once per frame on the
// main thread: no threads, no blocking. Used by the realtime and chat network clients. Incoming frames
// are queued and handed out by take(); the owner must not call it from another thread.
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

namespace brimvale::platform {

class WsClientTransport {
public:
    enum class State { Idle, Connecting, Open, Closed };

    WsClientTransport();
    ~WsClientTransport();
    WsClientTransport(const WsClientTransport&) = delete;
    WsClientTransport& operator=(const WsClientTransport&) = delete;

    // Starts connecting; progress happens in poll().
    void open(const std::string& host, unsigned short port, const std::string& path);
    // Queues one binary frame; it goes out during poll() or flush().
    void send(std::string frame);
    // Starts writing what is queued and gives the socket a chance to take it now.
    void flush();
    // Runs the ready handlers of the io_context once (once per frame).
    void poll();
    // Closes politely (close frame) when open; the state becomes Closed at once.
    void close();

    State state() const { return state_; }
    // Next received frame, oldest first.
    std::optional<std::string> take();
    // Why the connection ended (empty while it has not): the server's close reason or the error.
    const std::string& closeReason() const { return closeReason_; }
    bool closedByServer() const { return closedByServer_; }

private:
    struct Connection;
    void fail(const std::string& reason, bool byServer);
    void readNext();
    void writeNext();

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
