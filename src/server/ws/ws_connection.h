// One server-side WebSocket connection of the room or chat service: the upgrade handshake, then binary
// messages in (our own RFC 6455 framing, a size limit per message, a token-bucket rate limit, a heartbeat
// deadline) and out (one write buffer, a queue bounded in frames and in bytes). Services derive from it;
// onFrame and onClosed run on the connection's strand. Over TLS the bytes go through the TLS stream the
// HTTP listener handed over; plain connections use their socket directly. send(), the close calls and abort()
// may be called from any thread, also while the caller holds its own lock (they never call back into it).
#pragma once

#include <boost/asio/basic_stream_socket.hpp>
#include <boost/asio/basic_waitable_timer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/ws/draining_socket.h"
#include "server/ws/token_bucket.h"
#include "server/ws/upgraded_stream.h"
#include "server/ws/ws_frame_reader.h"
#include "server/ws/ws_limits.h"

namespace brimvale::server {

// Why a connection ended, as the services report it to the other players.
enum class CloseCause { ClosedByPeer, HeartbeatLost, Kicked };

using Frame = std::shared_ptr<const std::string>;

class WsConnection : public std::enable_shared_from_this<WsConnection> {
public:
    using Socket = boost::asio::ip::tcp::socket;
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    // Concrete executor types: type-erased executors cost an allocation and indirect calls per handler.
    using Executor = StrandExecutor;

    WsConnection(Socket socket, boost::asio::io_context& ioc, const WsLimits& limits);
    virtual ~WsConnection() = default;

    // Before start(): the connection runs over this TLS stream (its handshake done) instead of the socket it
    // was made with (a closed one).
    void adoptTls(std::unique_ptr<TlsStream> tls) { tls_ = std::move(tls); }

    // Reads the upgrade request itself (plain connections only), or takes one that another listener
    // already read.
    void start();
    void start(Request request);

    // Queues one binary message; messages go out in the order queued. The bytes are copied.
    void send(std::string_view message);
    void send(const Frame& frame) {
        if (frame) send(std::string_view(*frame));
    }
    // Sends `frame`, then closes with a policy-error close frame carrying `reason`.
    void sendThenClose(Frame frame, std::string reason);
    // Drops the connection at once (heartbeat lost); onClosed follows with `cause`.
    void abort(CloseCause cause);
    // Replaces the heartbeat deadline by `keep` until the next frame arrives; then the connection is aborted.
    void keepWithoutHeartbeats(std::chrono::milliseconds keep);

    const Executor& strand() const { return strand_; }

    // Runs once on the strand after onClosed (WsService forgets the connection there). Set before start().
    void setOnFinished(std::function<void()> onFinished) { onFinished_ = std::move(onFinished); }

protected:
    // One binary message arrived (on the strand). The bytes are valid during the call only.
    virtual void onFrame(const char* data, std::size_t size) = 0;
    // The connection is over (on the strand), called once.
    virtual void onClosed(CloseCause cause) = 0;
    // The rate limit was exceeded: the service builds the error frame it sends before closing.
    virtual Frame rateLimitFrame() = 0;

private:
    using Timer =
        boost::asio::basic_waitable_timer<std::chrono::steady_clock,
                                          boost::asio::wait_traits<std::chrono::steady_clock>, Executor>;
    using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    enum class Flush { Done, Blocked, Failed };
    class Batch;

    // On the strand.
    void answerUpgrade(const Request& request);
    void readNext();
    void onRead(boost::system::error_code ec, std::size_t bytes);
    void handleInput(std::chrono::steady_clock::time_point now);
    void handleMessage(const WsFrameEvent& event, std::chrono::steady_clock::time_point now);
    void closeAfterQueue(std::uint16_t code, std::string_view reason);
    void failConnection(std::uint16_t code, std::string_view reason);
    void writeBlocked();
    void armTimer();
    void finish(CloseCause cause);

    // Any thread; the *Locked ones with outMutex_ held.
    void queueLocked(WsOpcode opcode, std::string_view payload);
    Flush writeOrDeferLocked();
    Flush flushLocked();
    Flush deferRestLocked();
    void afterFlush(Flush result);
    void flushNow();
    void closeSocket();
    int nativeHandle();

    DrainingSocket socket_;
    std::unique_ptr<TlsStream> tls_;  // set: every byte goes through it, socket_ is unused
    Executor strand_;                 // the socket's executor: a strand of its own
    Timer timer_;
    WsLimits limits_;
    TokenBucket bucket_;
    WsFrameReader reader_;

    // Strand only.
    std::unique_ptr<RequestParser> parser_;
    boost::beast::flat_buffer upgradeBuffer_;
    std::vector<char> in_;  // bytes read, [inBegin_, inEnd_) not yet parsed
    std::size_t inBegin_ = 0;
    std::size_t inEnd_ = 0;
    std::size_t inWanted_ = 0;  // size of a frame that does not fit the buffer yet
    bool accepted_ = false;
    bool closing_ = false;       // our close frame is queued; waiting for the peer's
    bool discardInput_ = false;  // the input can no longer be parsed; waiting for the peer to go
    bool finished_ = false;
    CloseCause abortCause_ = CloseCause::ClosedByPeer;
    std::chrono::steady_clock::time_point lastReceived_;
    std::chrono::milliseconds currentTimeout_;

    // Guarded by outMutex_: the write side, used from any thread.
    std::mutex outMutex_;
    std::string out_;  // encoded frames not yet written, from outPos_
    std::size_t outPos_ = 0;
    std::string writing_;  // bytes of an asynchronous write in flight (the socket was full)
    std::size_t queuedFrames_ = 0;
    bool open_ = false;        // the handshake answer is queued: frames may be written
    bool sendClosed_ = false;  // a close frame is queued (or the socket failed): nothing more goes out
    bool blocked_ = false;     // an asynchronous write is in flight; out_ waits for it
    bool inBatch_ = false;     // a handler on this thread writes out_ when it ends
    bool shutdownWhenFlushed_ = false;
    bool socketClosed_ = false;

    // Set before start(), run once by finish(); last, away from the members every frame touches.
    std::function<void()> onFinished_;
};

}  // namespace brimvale::server
