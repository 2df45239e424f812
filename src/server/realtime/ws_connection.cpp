/*
 * Runs one WebSocket connection from handshake to close. start arms the heartbeat timer and
 * accepts; then a read loop passes frames to onFrame while writeNext drains queue_ one frame at a
 * time, with writing_ marking a write or close in flight. The public calls dispatch onto the same
 * strand, so the flags need no lock. An orderly close sets closing_ and sends a close frame once
 * the queue is empty; an abort closes the socket. Either way finish reports the cause through
 * onClosed.
 */
#include "server/realtime/ws_connection.h"

#include <spdlog/spdlog.h>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

namespace brimvale::server {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {

// Moves the connection onto a strand of its own, whatever executor the accepting listener used, so that
// every handler of the stream (Beast's intermediate ones too) runs serialised.
using StrandSocket = net::basic_stream_socket<net::ip::tcp, WsConnection::Executor>;

// The native handle is released from the accepted socket and assigned to a new one bound to a
// strand. If the endpoint or the release fails, an unopened socket comes back and the handshake
// then reports the error.
StrandSocket onOwnStrand(WsConnection::Socket socket, net::io_context& ioc) {
    StrandSocket moved(net::make_strand(ioc));
    boost::system::error_code ec;
    const auto protocol = socket.local_endpoint(ec).protocol();
    if (ec || !socket.is_open()) return moved;
    const auto handle = socket.release(ec);
    if (ec) return moved;
    moved.assign(protocol, handle, ec);
    return moved;
}

// A close reason longer than this does not fit in a control frame.
constexpr std::size_t kMaxCloseReason = 120;
}  // namespace

// Members are initialised in declared order: ws_ brings the strand, strand_ is read from it and
// timer_ takes it, so timer handlers run serialised with the stream's.
WsConnection::WsConnection(Socket socket, net::io_context& ioc, const WsLimits& limits)
    : ws_(onOwnStrand(std::move(socket), ioc)),
      strand_(ws_.get_executor()),
      timer_(strand_),
      limits_(limits),
      bucket_(limits.ratePerSecond, limits.rateBurst, std::chrono::steady_clock::now()),
      lastReceived_(std::chrono::steady_clock::now()),
      currentTimeout_(limits.heartbeatTimeout) {}

// The stream's own idle time-out and pings are off because armTimer's deadline covers silent
// peers. These options must be set before the accept starts.
void WsConnection::configure() {
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::seconds(10);
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    ws_.read_message_max(limits_.maxMessageBytes);
    ws_.auto_fragment(false);
    ws_.binary(true);
}

void WsConnection::start() {
    net::dispatch(strand_, [self = shared_from_this()] {
        self->configure();
        self->armTimer();
        self->ws_.async_accept(net::bind_executor(
            self->strand_, [self](boost::system::error_code ec) { self->onAccepted(ec); }));
    });
}

void WsConnection::start(Request request) {
    net::dispatch(strand_, [self = shared_from_this(), request = std::move(request)]() mutable {
        self->configure();
        self->armTimer();
        self->ws_.async_accept(
            request, net::bind_executor(self->strand_,
                                        [self](boost::system::error_code ec) { self->onAccepted(ec); }));
    });
}

void WsConnection::onAccepted(boost::system::error_code ec) {
    if (ec) {
        finish(CloseCause::ClosedByPeer);
        return;
    }
    accepted_ = true;
    // The heartbeat period counts from here, so a slow handshake does not shorten it.
    lastReceived_ = std::chrono::steady_clock::now();
    readNext();
    if (!writing_) writeNext();  // frames queued during the handshake
}

void WsConnection::readNext() {
    ws_.async_read(buffer_, net::bind_executor(strand_, [self = shared_from_this()](
                                                            boost::system::error_code ec, std::size_t bytes) {
                       self->onRead(ec, bytes);
                   }));
}

// A peer's departure, an abort and a failed write all surface here as a read error; abortCause_ is
// ClosedByPeer unless abort or closeAfterQueue changed it.
void WsConnection::onRead(boost::system::error_code ec, std::size_t) {
    if (ec) {
        // A message over the size limit makes the stream send its own "too big" close frame.
        finish(abortCause_);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    lastReceived_ = now;
    // Ends a keepWithoutHeartbeats period: the timer may be set minutes ahead, so it is armed
    // again for the usual time-out. Otherwise a frame only moves lastReceived_ and leaves the
    // timer alone.
    if (currentTimeout_ != limits_.heartbeatTimeout) {
        currentTimeout_ = limits_.heartbeatTimeout;
        armTimer();
    }
    // Reading goes on while closing so that the peer's close frame can arrive and end the loop;
    // messages before it are thrown away.
    if (closing_) {
        buffer_.consume(buffer_.size());
        readNext();
        return;
    }
    if (!ws_.got_binary()) {
        buffer_.consume(buffer_.size());
        closeAfterQueue("binary frames only");
        readNext();
        return;
    }
    if (!bucket_.take(now)) {
        buffer_.consume(buffer_.size());
        spdlog::info("websocket connection over its rate limit; closing it");
        sendThenClose(rateLimitFrame(), "rate limit exceeded");
        readNext();
        return;
    }
    // onFrame reads straight out of buffer_, so the bytes are consumed only after it returns.
    const auto data = buffer_.cdata();
    onFrame(static_cast<const char*>(data.data()), data.size());
    buffer_.consume(buffer_.size());
    if (!finished_) readNext();
}

void WsConnection::send(Frame frame) {
    net::dispatch(strand_, [self = shared_from_this(), frame = std::move(frame)]() mutable {
        if (self->finished_ || self->closing_) return;
        if (self->queue_.size() >= self->limits_.maxQueuedFrames) {
            // A peer that does not read its frames must not hold the server's memory.
            spdlog::warn("websocket connection does not read its frames; closing it");
            self->queue_.clear();
            self->closeAfterQueue("send queue overflow");
            return;
        }
        self->queue_.push_back(std::move(frame));
        if (!self->writing_) self->writeNext();
    });
}

void WsConnection::sendThenClose(Frame frame, std::string reason) {
    net::dispatch(
        strand_, [self = shared_from_this(), frame = std::move(frame), reason = std::move(reason)]() mutable {
            if (self->finished_ || self->closing_) return;
            // The last frame must enter the queue before closeAfterQueue sets closing_, after
            // which send drops frames. It is not held to maxQueuedFrames.
            if (frame) self->queue_.push_back(std::move(frame));
            self->closeAfterQueue(std::move(reason));
        });
}

// Only the first call counts; later reasons are ignored. With a write in flight, its completion
// handler leads to the close, so writeNext is called here only when idle.
void WsConnection::closeAfterQueue(std::string reason) {
    if (closing_ || finished_) return;
    closing_ = true;
    closeReason_ = std::move(reason);
    if (closeReason_.size() > kMaxCloseReason) closeReason_.resize(kMaxCloseReason);
    abortCause_ = CloseCause::Kicked;
    if (!writing_) writeNext();
}

void WsConnection::writeNext() {
    if (finished_ || !accepted_) {
        writing_ = false;
        return;
    }
    if (queue_.empty()) {
        writing_ = false;
        if (closing_) {
            writing_ = true;
            ws_.async_close(
                websocket::close_reason(websocket::close_code::policy_error, closeReason_),
                net::bind_executor(strand_, [self = shared_from_this()](boost::system::error_code) {
                    // The peer's close frame ends the read loop; a peer that never answers is
                    // dropped by the heartbeat deadline.
                    self->writing_ = false;
                }));
        }
        return;
    }
    writing_ = true;
    ws_.async_write(
        net::buffer(*queue_.front()),
        net::bind_executor(strand_, [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
            if (ec) {
                self->writing_ = false;
                self->queue_.clear();
                boost::system::error_code ignored;
                self->ws_.next_layer().close(ignored);
                return;
            }
            self->queue_.pop_front();
            self->writeNext();
        }));
}

void WsConnection::abort(CloseCause cause) {
    net::dispatch(strand_, [self = shared_from_this(), cause] {
        if (self->finished_) return;
        self->abortCause_ = cause;
        boost::system::error_code ignored;
        self->ws_.next_layer().close(ignored);
        // Before the handshake completes no read is pending to report the end. Leaving it to the
        // failed accept would report ClosedByPeer instead of `cause`.
        if (!self->accepted_) self->finish(cause);
    });
}

void WsConnection::keepWithoutHeartbeats(std::chrono::milliseconds keep) {
    net::dispatch(strand_, [self = shared_from_this(), keep] {
        if (self->finished_) return;
        self->currentTimeout_ = keep;
        self->lastReceived_ = std::chrono::steady_clock::now();
        self->armTimer();
    });
}

// The timer checks on firing whether frames have moved the deadline. With a 10 s time-out, armed
// at 0 and a frame at 7 s, it fires at 10, finds the deadline at 17 and arms itself for that.
// Arming again cancels a pending wait, whose handler then returns on its error.
void WsConnection::armTimer() {
    timer_.expires_at(lastReceived_ + currentTimeout_);
    timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec || self->finished_) return;
        const auto deadline = self->lastReceived_ + self->currentTimeout_;
        if (std::chrono::steady_clock::now() >= deadline) {
            self->abort(CloseCause::HeartbeatLost);
        } else {
            self->armTimer();
        }
    });
}

// Can be reached twice, from abort and then from the failed accept; finished_ keeps onClosed to
// one call. Cancelling the timer makes its handler drop the reference that holds the connection
// alive.
void WsConnection::finish(CloseCause cause) {
    if (finished_) return;
    finished_ = true;
    queue_.clear();
    timer_.cancel();
    boost::system::error_code ignored;
    ws_.next_layer().close(ignored);
    onClosed(cause);
}

}  // namespace brimvale::server
