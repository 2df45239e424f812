/*
 * Carries a WebSocket connection from the HTTP upgrade to its end, over plain TCP or TLS. Input
 * stays on the strand: readNext fills in_, onRead notes the arrival, and handleInput cuts frames
 * out of it and passes binary messages to onFrame. Output is appended to out_ under outMutex_ and
 * written at once, at the end of a Batch, or by an asynchronous write when the socket is full.
 * Methods ending in Locked need that mutex held; afterFlush then does on the strand what a flush
 * left over. Read errors, peer closes and aborts all lead to finish.
 */
#include "server/ws/ws_connection.h"

#include <openssl/evp.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>

#include <algorithm>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <cerrno>
#include <cstring>
#include <utility>

namespace brimvale::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

// Moves the connection onto a strand of its own, whatever executor the accepting listener used, so that
// every handler of the socket runs serialised.
using StrandSocket = net::basic_stream_socket<net::ip::tcp, WsConnection::Executor>;

StrandSocket onOwnStrand(WsConnection::Socket socket, net::io_context& ioc) {
    StrandSocket moved(net::make_strand(ioc));
    boost::system::error_code ec;
    // The protocol (IPv4 or IPv6) is read before release, because assign needs it and the old
    // socket no longer has it afterwards. If either step fails, the returned socket is unopened.
    const auto protocol = socket.local_endpoint(ec).protocol();
    if (ec || !socket.is_open()) return moved;
    const auto handle = socket.release(ec);
    if (ec) return moved;
    moved.assign(protocol, handle, ec);
    return moved;
}

constexpr auto kUpgradeTimeout = std::chrono::seconds(10);
// A read takes what the socket holds up to this much: every frame in it is handled in one go.
constexpr std::size_t kReadChunk = 4096;
// The least free space behind the unparsed bytes that a read is offered.
constexpr std::size_t kMinReadSpace = 512;
// Buffers that grew for a large message shrink back once it is gone.
constexpr std::size_t kKeepOutCapacity = 64 * 1024;

bool validKey(std::string_view key) {
    // Sixteen bytes in base64: 22 characters and "==".
    if (key.size() != 24 || key.substr(22) != "==") return false;
    return std::all_of(key.begin(), key.begin() + 22, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/';
    });
}

// The handshake answer is base64(SHA-1(key + fixed protocol text)). The 20-byte digest gives 28
// characters; the extra byte in `encoded` is for the NUL that EVP_EncodeBlock appends.
std::string acceptKey(std::string_view key) {
    std::string text(key);
    text += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(std::max(n, 0)));
}

std::string trimmed(beast::string_view field) {
    std::string_view s(field.data(), field.size());
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

// Frames queued while a read handler runs go out when it ends: one write per connection for all the
// frames it was given, and none while the handler still holds a room's lock.
class WsConnection::Batch {
public:
    Batch() { ++depth(); }
    // Batches may nest on a thread; only the outermost one flushes, when the depth is back at
    // zero.
    ~Batch() {
        if (--depth() > 0) return;
        auto& list = pending();
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->flushNow();
        list.clear();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    static bool active() { return depth() > 0; }
    // The shared pointer keeps a connection alive until its flush, even if it finishes in the
    // meantime.
    static void add(std::shared_ptr<WsConnection> connection) { pending().push_back(std::move(connection)); }

private:
    // Depth and list are per thread, so a batch on one thread does not make another thread start
    // deferring its writes.
    static int& depth() {
        thread_local int d = 0;
        return d;
    }
    static std::vector<std::shared_ptr<WsConnection>>& pending() {
        thread_local std::vector<std::shared_ptr<WsConnection>> p;
        return p;
    }
};

// Timer and socket run on the same strand, so their handlers do not overlap. strand_ is taken from
// socket_ and timer_ from strand_, so the members must be initialised in that order.
WsConnection::WsConnection(Socket socket, net::io_context& ioc, const WsLimits& limits)
    : socket_(onOwnStrand(std::move(socket), ioc)),
      strand_(socket_.get_executor()),
      timer_(strand_),
      limits_(limits),
      bucket_(limits.ratePerSecond, limits.rateBurst, std::chrono::steady_clock::now()),
      reader_(limits.maxMessageBytes),
      lastReceived_(std::chrono::steady_clock::now()),
      currentTimeout_(limits.heartbeatTimeout) {}

void WsConnection::start() {
    net::dispatch(strand_, [self = shared_from_this()] {
        // The timer is armed before the read, so a client that sends its request too slowly is
        // dropped at the upgrade deadline.
        self->armTimer();
        self->parser_ = std::make_unique<RequestParser>();
        self->parser_->header_limit(8 * 1024);
        self->parser_->body_limit(4 * 1024);
        http::async_read(self->socket_, self->upgradeBuffer_, *self->parser_,
                         [self](boost::system::error_code ec, std::size_t) {
                             if (ec) {
                                 // If an abort closed the socket, finish has already run with its
                                 // own cause and this call returns at once.
                                 self->finish(CloseCause::ClosedByPeer);
                                 return;
                             }
                             // Whatever the client sent after its request begins its first frames.
                             const auto rest = self->upgradeBuffer_.cdata();
                             self->in_.assign(static_cast<const char*>(rest.data()),
                                              static_cast<const char*>(rest.data()) + rest.size());
                             self->inBegin_ = 0;
                             self->inEnd_ = self->in_.size();
                             self->upgradeBuffer_ = beast::flat_buffer();
                             const Request request = self->parser_->release();
                             self->parser_.reset();
                             self->answerUpgrade(request);
                         });
    });
}

// For a request that was already read elsewhere: no parser is needed, only the deadline and the
// answer.
void WsConnection::start(Request request) {
    net::dispatch(strand_, [self = shared_from_this(), request = std::move(request)] {
        self->armTimer();
        self->answerUpgrade(request);
    });
}

// Checks the request in order, the first problem deciding the answer, then sends either the 101
// reply or an error. An accepted connection goes on to frames; a refused one only reads until the
// client leaves.
void WsConnection::answerUpgrade(const Request& request) {
    if (finished_) return;  // aborted while the request was on its way
    std::string_view problem;
    bool wrongVersion = false;
    const auto key = trimmed(request[http::field::sec_websocket_key]);
    if (request.method() != http::verb::get) {
        problem = "the upgrade request must use GET";
    } else if (request.version() < 11) {
        // Beast gives the version as major * 10 + minor, so 11 is HTTP/1.1.
        problem = "the upgrade request must be HTTP/1.1";
    } else if (request.find(http::field::host) == request.end()) {
        problem = "the upgrade request has no Host";
    } else if (!http::token_list(request[http::field::upgrade]).exists("websocket")) {
        problem = "the upgrade request has no \"Upgrade: websocket\"";
    } else if (!http::token_list(request[http::field::connection]).exists("upgrade")) {
        // The header is searched as a list without regard to case, so "keep-alive, Upgrade"
        // passes.
        problem = "the upgrade request has no \"Connection: Upgrade\"";
    } else if (!validKey(key)) {
        problem = "missing or malformed Sec-WebSocket-Key";
    } else if (trimmed(request[http::field::sec_websocket_version]) != "13") {
        problem = "unsupported Sec-WebSocket-Version";
        wrongVersion = true;
    }
    std::string answer;
    if (problem.empty()) {
        answer =
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: " +
            acceptKey(key) + "\r\n\r\n";
    } else {
        answer = wrongVersion ? "HTTP/1.1 426 Upgrade Required\r\nSec-WebSocket-Version: 13\r\n"
                              : "HTTP/1.1 400 Bad Request\r\n";
        answer += "Connection: close\r\nContent-Type: text/plain\r\nContent-Length: " +
                  std::to_string(problem.size()) + "\r\n\r\n";
        answer += problem;
    }
    Flush result;
    {
        std::lock_guard lock(outMutex_);
        out_.insert(0, answer);  // before any frame queued during the handshake
        // Until now writeOrDeferLocked left everything in out_, so nothing could precede the
        // answer on the wire.
        open_ = true;
        if (!problem.empty()) {
            sendClosed_ = true;
            shutdownWhenFlushed_ = true;
        }
        result = flushLocked();
    }
    afterFlush(result);
    if (!problem.empty()) {
        // Waits for the client to go; the upgrade deadline drops one that stays.
        discardInput_ = true;
        inBegin_ = inEnd_ = 0;
        readNext();
        return;
    }
    // Must be set before armTimer, whose deadline uses the short upgrade limit until the
    // connection is accepted.
    accepted_ = true;
    socket_.delayAcks(limits_.delayAcks);
    lastReceived_ = std::chrono::steady_clock::now();
    armTimer();
    // Frames that came along with the request are already in in_, and no later read would report
    // them, so they are handled before the first read.
    if (inEnd_ > inBegin_) {
        Batch batch;
        handleInput(lastReceived_);
    }
    if (!finished_) readNext();
}

// The bytes from inBegin_ to inEnd_ are unparsed; those before are used up and the space behind is
// free. With 4096 bytes in all, inBegin_ 4000 and inEnd_ 4096, the 96 left over move to the front
// and the read gets 4000. An inWanted_ of 10000 would also grow the buffer to 10000.
void WsConnection::readNext() {
    if (inBegin_ == inEnd_) {
        inBegin_ = inEnd_ = 0;
        // Shrinks only when the buffer is empty and no partial frame has asked for room: anything
        // over 8192 bytes goes back to 4096.
        if (inWanted_ == 0 && in_.size() > 2 * kReadChunk) {
            in_.resize(kReadChunk);
            in_.shrink_to_fit();
        }
    }
    const std::size_t need = std::max(inWanted_, kReadChunk);
    if (in_.size() - inBegin_ < need || in_.size() - inEnd_ < kMinReadSpace) {
        if (inBegin_ > 0) {
            std::memmove(in_.data(), in_.data() + inBegin_, inEnd_ - inBegin_);
            inEnd_ -= inBegin_;
            inBegin_ = 0;
        }
        in_.resize(std::max({in_.size(), need, inEnd_ + kMinReadSpace}));
    }
    if (tls_) {
        tls_->async_read_some(
            net::buffer(in_.data() + inEnd_, in_.size() - inEnd_),
            net::bind_executor(strand_,
                               [self = shared_from_this()](boost::system::error_code ec, std::size_t bytes) {
                                   self->onRead(ec, bytes);
                               }));
        return;
    }
    socket_.readSome(in_.data() + inEnd_, in_.size() - inEnd_, shared_from_this(),
                     [](std::shared_ptr<void>&& self, const boost::system::error_code& ec,
                        std::size_t bytes) { static_cast<WsConnection*>(self.get())->onRead(ec, bytes); });
}

void WsConnection::onRead(boost::system::error_code ec, std::size_t bytes) {
    if (ec) {
        // End of stream, a reset and our own close all arrive here as errors; abortCause_ tells
        // finish which side ended it.
        finish(abortCause_);
        return;
    }
    if (finished_) return;
    inEnd_ += bytes;
    if (discardInput_) {
        // The bytes are dropped but reading goes on, since that is how the peer's end of stream is
        // noticed.
        inBegin_ = inEnd_ = 0;
        readNext();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!closing_) {
        // A peer that does not answer our close frame is not kept alive by what else it sends.
        lastReceived_ = now;
        // The first bytes after keepWithoutHeartbeats bring the normal time-out back. The timer is
        // armed anew because the running wait may be set for a much later moment.
        if (currentTimeout_ != limits_.heartbeatTimeout) {
            currentTimeout_ = limits_.heartbeatTimeout;
            armTimer();
        }
    }
    {
        Batch batch;
        handleInput(now);
    }
    if (!finished_) readNext();
}

void WsConnection::handleInput(std::chrono::steady_clock::time_point now) {
    // The flags are tested again for each frame, as handling one may finish or fail the
    // connection. closing_ does not stop the loop: the peer's close frame must still be found.
    while (!finished_ && !discardInput_ && inBegin_ < inEnd_) {
        WsFrameEvent event;
        const std::size_t used = reader_.next(in_.data() + inBegin_, inEnd_ - inBegin_, event);
        if (event.kind == WsFrameKind::Error) {
            failConnection(event.code, event.error);
            return;
        }
        if (used == 0) {
            // The frame is incomplete: its bytes stay in in_, and readNext makes room for the size
            // wanted.
            inWanted_ = event.wanted;
            return;
        }
        inWanted_ = 0;
        // This moves no bytes; in_ is compacted only in readNext, so a payload pointing into it
        // stays valid while it is handled.
        inBegin_ += used;
        switch (event.kind) {
            case WsFrameKind::Message:
                handleMessage(event, now);
                break;
            case WsFrameKind::Ping: {
                Flush result;
                {
                    std::lock_guard lock(outMutex_);
                    // Nothing may follow our close frame, so a late ping gets no pong.
                    if (sendClosed_) break;
                    queueLocked(WsOpcode::Pong, event.payload);
                    result = writeOrDeferLocked();
                }
                afterFlush(result);
                break;
            }
            case WsFrameKind::Close:
                if (!closing_) {
                    // The peer began the closing handshake: answer it, then end the connection.
                    std::lock_guard lock(outMutex_);
                    if (!sendClosed_) {
                        // "No status" only marks an empty close frame and may not be sent, so it
                        // is answered as a normal close; other codes are echoed.
                        const auto code = event.code == kWsCloseNoStatus ? kWsCloseNormal : event.code;
                        appendWsClose(out_, code, {});
                        sendClosed_ = true;
                    }
                }
                // The lock's scope has ended, as finish takes outMutex_ itself; its flush tries to
                // send the close frame just queued.
                finish(abortCause_);
                return;
            case WsFrameKind::Pong:
            case WsFrameKind::None:
            case WsFrameKind::Error:
                break;
        }
    }
}

void WsConnection::handleMessage(const WsFrameEvent& event, std::chrono::steady_clock::time_point now) {
    if (closing_) return;
    if (event.text) {
        closeAfterQueue(kWsClosePolicy, "binary frames only");
        return;
    }
    // Each binary message costs one token: with a burst of 10, ten messages at the same instant
    // pass and the eleventh ends the connection.
    if (!bucket_.take(now)) {
        spdlog::info("websocket connection over its rate limit; closing it");
        const Frame frame = rateLimitFrame();
        send(frame);
        closeAfterQueue(kWsClosePolicy, "rate limit exceeded");
        return;
    }
    onFrame(event.payload.data(), event.payload.size());
}

void WsConnection::send(std::string_view message) {
    Flush result;
    {
        std::lock_guard lock(outMutex_);
        if (sendClosed_) return;
        // Bytes not written yet: what waits in out_ and an asynchronous write still in flight.
        const std::size_t queuedBytes = out_.size() - outPos_ + writing_.size();
        // The limits are tested before the message is added, so the last one accepted may go past
        // the byte limit. queuedFrames_ returns to zero only when everything has been written.
        if (queuedFrames_ >= limits_.maxQueuedFrames || queuedBytes >= limits_.maxQueuedBytes) {
            // A peer that does not read its frames must not hold the server's memory.
            spdlog::warn("websocket connection does not read its frames; closing it");
            // This cuts no frame in half: the rest of a partly sent one sits in writing_, and out_
            // starts at a frame boundary.
            out_.clear();
            appendWsClose(out_, kWsClosePolicy, "send queue overflow");
            sendClosed_ = true;
            // closing_ and abortCause_ belong to the strand, while send may run on another thread.
            net::post(strand_, [self = shared_from_this()] {
                self->closing_ = true;
                self->abortCause_ = CloseCause::Kicked;
            });
        } else {
            queueLocked(WsOpcode::Binary, message);
        }
        result = writeOrDeferLocked();
    }
    afterFlush(result);
}

void WsConnection::sendThenClose(Frame frame, std::string reason) {
    net::dispatch(
        strand_, [self = shared_from_this(), frame = std::move(frame), reason = std::move(reason)]() mutable {
            // Checked on the strand, so of several calls only the first sends its frame and
            // reason.
            if (self->finished_ || self->closing_) return;
            self->send(frame);
            self->closeAfterQueue(kWsClosePolicy, reason);
        });
}

void WsConnection::closeAfterQueue(std::uint16_t code, std::string_view reason) {
    if (closing_ || finished_) return;
    // From here on received bytes no longer extend the deadline, so a peer that does not answer
    // the close frame is dropped by the timer.
    closing_ = true;
    abortCause_ = CloseCause::Kicked;
    Flush result;
    {
        std::lock_guard lock(outMutex_);
        if (!sendClosed_) {
            appendWsClose(out_, code, reason);
            sendClosed_ = true;
        }
        result = writeOrDeferLocked();
    }
    afterFlush(result);
}

void WsConnection::failConnection(std::uint16_t code, std::string_view reason) {
    // The input cannot be parsed past this point: send the close frame, end our side of the stream and
    // wait for the peer to end its side.
    closing_ = true;
    // Also ends the loop in handleInput. Unlike closeAfterQueue, this path leaves abortCause_ as
    // it was.
    discardInput_ = true;
    inBegin_ = inEnd_ = 0;
    Flush result;
    {
        std::lock_guard lock(outMutex_);
        if (!sendClosed_) {
            appendWsClose(out_, code, reason);
            sendClosed_ = true;
        }
        shutdownWhenFlushed_ = true;
        result = writeOrDeferLocked();
    }
    afterFlush(result);
}

void WsConnection::queueLocked(WsOpcode opcode, std::string_view payload) {
    appendWsFrame(out_, opcode, payload);
    ++queuedFrames_;
}

WsConnection::Flush WsConnection::writeOrDeferLocked() {
    // In each of these states a later flush is due: by answerUpgrade, by the end of the
    // asynchronous write, or by flushNow.
    if (!open_ || blocked_ || inBatch_) return Flush::Done;
    if (Batch::active()) {
        // Keeps the connection in the list once, however many frames it is given.
        inBatch_ = true;
        Batch::add(shared_from_this());
        return Flush::Done;
    }
    return flushLocked();
}

WsConnection::Flush WsConnection::flushLocked() {
    if (socketClosed_ || blocked_ || !open_) return Flush::Done;
    const int fd = nativeHandle();
    // TLS records are written by the stream, on the strand: everything goes out asynchronously.
    if (tls_ && outPos_ < out_.size()) return deferRestLocked();
    while (outPos_ < out_.size()) {
        // MSG_DONTWAIT keeps a full socket from stalling a thread that holds the lock, and
        // MSG_NOSIGNAL turns a broken connection into an error instead of SIGPIPE. If 600 of 1000
        // bytes are taken and the next call would block, the last 400 go to writing_.
        const auto n = ::send(fd, out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            outPos_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return deferRestLocked();
        // The queue is dropped and further sends are refused; the socket itself is closed later on
        // the strand, through afterFlush.
        out_.clear();
        outPos_ = 0;
        sendClosed_ = true;
        return Flush::Failed;
    }
    out_.clear();
    outPos_ = 0;
    queuedFrames_ = 0;
    // clear keeps the capacity; swapping with an empty string gives the memory back.
    if (out_.capacity() > kKeepOutCapacity) std::string().swap(out_);
    if (shutdownWhenFlushed_) {
        shutdownWhenFlushed_ = false;
        ::shutdown(fd, SHUT_WR);
    }
    return Flush::Done;
}

WsConnection::Flush WsConnection::deferRestLocked() {
    // The rest goes out by an asynchronous write (the socket is full, or the stream is TLS); later frames
    // wait in out_.
    writing_.assign(out_, outPos_, std::string::npos);
    out_.clear();
    outPos_ = 0;
    // Set under the lock, before the write is even started, so no other thread can slip bytes in
    // between.
    blocked_ = true;
    return Flush::Blocked;
}

int WsConnection::nativeHandle() {
    return tls_ ? tls_->next_layer().socket().native_handle() : socket_.native_handle();
}

void WsConnection::closeSocket() {
    boost::system::error_code ignored;
    if (tls_) {
        tls_->next_layer().socket().close(ignored);
    } else {
        socket_.close(ignored);
    }
}

void WsConnection::afterFlush(Flush result) {
    if (result == Flush::Done) return;
    // Posted, never run inline: the caller may hold a lock of its own (a room's) or be inside a handler.
    net::post(strand_, [self = shared_from_this(), result] {
        if (result == Flush::Blocked) {
            self->writeBlocked();
        } else if (!self->finished_) {
            std::lock_guard lock(self->outMutex_);
            // Set under the lock before closing: a flush on another thread then stops before it
            // uses a descriptor number the system may have given away again.
            self->socketClosed_ = true;
            self->closeSocket();  // the pending read fails and finishes the connection
        }
    });
}

void WsConnection::flushNow() {
    Flush result;
    {
        std::lock_guard lock(outMutex_);
        // Cleared under the same lock as the write: a frame queued by another thread either joins
        // this write or starts its own.
        inBatch_ = false;
        result = flushLocked();
    }
    afterFlush(result);
}

void WsConnection::writeBlocked() {
    // writing_ belongs to this write until it completes: nothing else touches it while blocked_ holds.
    auto done = [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
        Flush result;
        {
            std::lock_guard lock(self->outMutex_);
            self->blocked_ = false;
            self->writing_.clear();
            if (self->writing_.capacity() > kKeepOutCapacity) std::string().swap(self->writing_);
            if (ec) {
                self->out_.clear();
                self->sendClosed_ = true;
                // With the socket already closed the error is expected, and no second close is
                // asked for.
                result = self->socketClosed_ ? Flush::Done : Flush::Failed;
            } else {
                // Sends what gathered in out_ during the write; if that blocks too, afterFlush
                // starts another round.
                result = self->flushLocked();
            }
        }
        self->afterFlush(result);
    };
    if (tls_) {
        net::async_write(*tls_, net::buffer(writing_), net::bind_executor(strand_, std::move(done)));
    } else {
        net::async_write(socket_, net::buffer(writing_), std::move(done));
    }
}

void WsConnection::abort(CloseCause cause) {
    net::dispatch(strand_, [self = shared_from_this(), cause] {
        if (self->finished_) return;
        self->abortCause_ = cause;
        // Before acceptance, a failing request read would report ClosedByPeer, so finish is called
        // directly to keep the given cause.
        if (!self->accepted_) {
            self->finish(cause);
            return;
        }
        std::lock_guard lock(self->outMutex_);
        self->socketClosed_ = true;
        self->sendClosed_ = true;
        self->closeSocket();  // the pending read fails and finishes the connection
    });
}

void WsConnection::keepWithoutHeartbeats(std::chrono::milliseconds keep) {
    net::dispatch(strand_, [self = shared_from_this(), keep] {
        if (self->finished_) return;
        // Holds until the next bytes arrive, when onRead restores the configured time-out.
        self->currentTimeout_ = keep;
        self->lastReceived_ = std::chrono::steady_clock::now();
        self->armTimer();
    });
}

void WsConnection::armTimer() {
    // One wait per deadline, not per frame: when it fires, a frame that came meanwhile moves it on.
    auto deadline = [this] {
        return lastReceived_ + (accepted_
                                    ? currentTimeout_
                                    : std::min<std::chrono::milliseconds>(currentTimeout_, kUpgradeTimeout));
    };
    // Setting a new expiry cancels the wait before it, whose handler then sees an error and
    // returns.
    timer_.expires_at(deadline());
    timer_.async_wait([self = shared_from_this(), deadline](boost::system::error_code ec) {
        if (ec || self->finished_) return;
        // The deadline is worked out afresh: with a 10 s time-out and a frame at second 7, the
        // wait firing at 10 finds the deadline at 17 and is armed again.
        if (std::chrono::steady_clock::now() >= deadline()) {
            self->abort(CloseCause::HeartbeatLost);
        } else {
            self->armTimer();
        }
    });
}

void WsConnection::finish(CloseCause cause) {
    // Several paths can lead here for the same connection; only the first one counts.
    if (finished_) return;
    finished_ = true;
    boost::system::error_code ignored;
    timer_.cancel(ignored);
    {
        std::lock_guard lock(outMutex_);
        flushLocked();  // a close answer still queued gets its chance
        // With these flags set under the lock, later sends from other threads return without
        // touching the socket.
        open_ = false;
        sendClosed_ = true;
        socketClosed_ = true;
        out_.clear();
        closeSocket();
    }
    // Called after the lock is released, so the handler may take locks of its own or call send,
    // which then does nothing.
    onClosed(cause);
    // onFinished_ is emptied before the call, so it runs at most once and what it captured is
    // released afterwards.
    if (onFinished_) std::exchange(onFinished_, nullptr)();
}

}  // namespace brimvale::server
