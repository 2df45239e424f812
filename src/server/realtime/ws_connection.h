// One server-side WebSocket connection of the room or chat service: binary frames in and out on the
// connection's own strand, a size limit per message, a token-bucket rate limit, a heartbeat deadline
// and a bounded send queue. Services derive from it; onFrame and onClosed run on the strand.
// send() and the close calls may be called from any thread.
#pragma once

#include <boost/asio/basic_stream_socket.hpp>
#include <boost/asio/basic_waitable_timer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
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
    // Concrete executor types: a relayed event passes through several handlers, and type-erased
    // executors cost an allocation and indirect calls at each of them.
    using Executor = boost::asio::strand<boost::asio::io_context::executor_type>;

    WsConnection(Socket socket, boost::asio::io_context& ioc, const WsLimits& limits);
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

    const Executor& strand() const { return strand_; }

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

    // The bare socket: the WebSocket layer keeps its own handshake time-out, and the heartbeat deadline
    // below covers silent peers, so the timed stream layer would only add work to every read and write.
    using Stream = boost::asio::basic_stream_socket<boost::asio::ip::tcp, Executor>;
    using Timer =
        boost::asio::basic_waitable_timer<std::chrono::steady_clock,
                                          boost::asio::wait_traits<std::chrono::steady_clock>, Executor>;

    boost::beast::websocket::stream<Stream> ws_;
    Executor strand_;  // the stream's executor: a strand of its own
    boost::beast::flat_buffer buffer_;
    Timer timer_;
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
