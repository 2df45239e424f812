#include "server/ws/draining_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <cerrno>
#include <cstdint>

namespace brimvale::server {

namespace net = boost::asio;

#if BRIMVALE_DRAINING_READ

namespace {
// Half the kernel's shortest delayed-ACK time-out (40 ms): reads closer together than this find the
// mode still on in the usual case. A guess either way costs little: a needless setsockopt, or one
// immediate ACK.
constexpr std::int64_t kAckModeGapMs = 20;
}  // namespace

DrainingSocket::DrainingSocket(Base&& socket)
    : Base(std::move(socket)),
      reactor_(&net::use_service<net::detail::reactor>(get_executor().get_inner_executor().context())) {
    op_.socket = this;
}

DrainingSocket::ReadOp::ReadOp()
    : reactor_op(boost::system::error_code(), &ReadOp::perform, &ReadOp::complete) {}

// Runs under the reactor's lock on the descriptor, when the socket became readable or at once when the
// reactor still believes it may hold data.
net::detail::reactor_op::status DrainingSocket::ReadOp::perform(reactor_op* base) {
    auto* op = static_cast<ReadOp*>(base);
    const int fd = op->fd;
    if (op->socket->delayAcks_) {
        // Linux leaves its interactive ("ping-pong") ACK mode each time a delayed ACK timer fires, which
        // an idle spell of ~40 ms allows; the mode is taken up again before the first read after a gap.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        const std::int64_t nowMs = static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        if (nowMs - op->lastReadMs > kAckModeGapMs) {
            const int off = 0;
            ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &off, sizeof off);
        }
        op->lastReadMs = nowMs;
    }
    for (;;) {
        const auto n = ::recv(fd, op->data, op->size, MSG_DONTWAIT);
        if (n > 0) {
            op->ec_ = boost::system::error_code();
            op->bytes_transferred_ = static_cast<std::size_t>(n);
            // A short read took all the socket held: the reactor waits for the next edge before it reads
            // again. Data that comes after this call raises that edge, so none is left unread.
            return op->bytes_transferred_ < op->size ? done_and_exhausted : done;
        }
        if (n == 0) {
            op->ec_ = net::error::eof;
            op->bytes_transferred_ = 0;
            return done_and_exhausted;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return not_done;
        op->ec_ = boost::system::error_code(errno, boost::system::system_category());
        op->bytes_transferred_ = 0;
        return done;
    }
}

void DrainingSocket::ReadOp::complete(void* owner, net::detail::operation* base,
                                      const boost::system::error_code&, std::size_t) {
    auto* op = static_cast<ReadOp*>(base);
    // The op lives inside the connection that `keep` may be the last owner of: nothing touches it after.
    std::shared_ptr<void> keep = std::move(op->owner);
    if (!owner) return;  // the io_context is being destroyed with the read pending
    const auto ec = op->ec_;
    const auto bytes = op->bytes_transferred_;
    const Callback callback = op->callback;
    net::dispatch(op->socket->get_executor(), [keep = std::move(keep), callback, ec, bytes]() mutable {
        callback(std::move(keep), ec, bytes);
    });
}

void DrainingSocket::readSome(char* data, std::size_t size, std::shared_ptr<void> owner, Callback callback) {
    op_.data = data;
    op_.size = size;
    op_.owner = std::move(owner);
    op_.callback = callback;
    op_.ec_ = net::error::operation_aborted;  // what it ends with if the reactor completes it unperformed
    op_.bytes_transferred_ = 0;
    auto& impl = impl_.get_implementation();
    op_.fd = impl.socket_;
    reactor_->start_op(net::detail::reactor::read_op, impl.socket_, impl.reactor_data_, &op_, true, true);
}

#else

DrainingSocket::DrainingSocket(Base&& socket) : Base(std::move(socket)) {}

void DrainingSocket::readSome(char* data, std::size_t size, std::shared_ptr<void> owner, Callback callback) {
    async_read_some(net::buffer(data, size), [owner = std::move(owner), callback](
                                                 boost::system::error_code ec, std::size_t n) mutable {
        callback(std::move(owner), ec, n);
    });
}

#endif

}  // namespace brimvale::server
