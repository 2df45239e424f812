// One server-side WebSocket connection of the room or chat service: binary frames in and out on the
// connection's own strand, a size limit per message, a token-bucket rate limit, a heartbeat deadline
// and a bounded send queue. Services derive from it; onFrame and onClosed run on the strand.
// send() and the close calls may be called from any thread.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "server/realtime/token_bucket.h"

namespace brimvale::server {

struct WsLimits {
    std::size_t maxMessageBytes = 64 * 1024;
    double ratePerSecond = 400.0;
    double rateBurst = 800.0;
    std::size_t maxQueuedFrames = 8192;
    std::chrono::milliseconds heartbeatTimeout{10000};
};

// Why a connection ended, as the services report it to the other players.
enum class CloseCause { ClosedByPeer, HeartbeatLost, Kicked };

using Frame = std::shared_ptr<const std::string>;

class WsConnection : public std::enable_shared_from_this<WsConnection> {
public:
    using Socket = boost::asio::ip::tcp::socket;
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    WsConnection(Socket socket, const WsLimits& limits);
    virtual ~WsConnection() = default;

    // Reads the upgrade request itself, or takes one that another listener already read.
    void start();
    void start(Request request);

    // Queues one binary frame; frames go out in the order queued.
    void send(Frame frame);
    // Sends `frame`, then closes with a policy-error close frame carrying `reason`.
    void sendThenClose(Frame frame, std::string reason);
    // Drops the connection at once (heartbeat lost); onClosed follows with `cause`.
    void abort(CloseCause cause);
    // Replaces the heartbeat deadline by `keep` until the next frame arrives; then the connection is aborted.
    void keepWithoutHeartbeats(std::chrono::milliseconds keep);

    const boost::asio::any_io_executor& strand() const { return strand_; }

protected:
    // One binary frame arrived (on the strand). The bytes are valid during the call only.
    virtual void onFrame(const char* data, std::size_t size) = 0;
    // The connection is over (on the strand), called once.
    virtual void onClosed(CloseCause cause) = 0;
    // The rate limit was exceeded: the service builds the error frame it sends before closing.
    virtual Frame rateLimitFrame() = 0;

private:
    void configure();
    void onAccepted(boost::system::error_code ec);
    void readNext();
    void onRead(boost::system::error_code ec, std::size_t bytes);
    void writeNext();
    void closeAfterQueue(std::string reason);
    void armTimer();
    void finish(CloseCause cause);

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::asio::any_io_executor strand_;  // the stream's executor: a strand of its own
    boost::beast::flat_buffer buffer_;
    boost::asio::steady_timer timer_;
    WsLimits limits_;
    TokenBucket bucket_;
    std::deque<Frame> queue_;
    bool writing_ = false;
    bool closing_ = false;
    bool finished_ = false;
    bool accepted_ = false;
    std::string closeReason_;
    CloseCause abortCause_ = CloseCause::ClosedByPeer;
    std::chrono::steady_clock::time_point lastReceived_;
    std::chrono::milliseconds currentTimeout_;
};

}  // namespace brimvale::server
