// The TCP socket of a WebSocket connection, with a read that knows when it emptied the socket. Asio 1.18
// tries every new read at once before it waits for the reactor; after a read that came back short (the
// socket is empty) that try is a system call that only returns EAGAIN, once per event relayed. This
// read tells the edge-triggered reactor that the socket is drained, so the next read just waits for the
// next edge. WsConnection calls readSome on its strand; the callback runs on the socket's executor.
#pragma once

#include <boost/asio/basic_stream_socket.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/version.hpp>
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>

// The reactor's own operation interface is used where its layout is known; elsewhere the read is the
// ordinary async_read_some (later Asio versions mark short reads as draining by themselves).
#if defined(BOOST_ASIO_HAS_EPOLL) && !defined(BOOST_ASIO_HAS_IOCP) && BOOST_ASIO_VERSION >= 101800 && \
    BOOST_ASIO_VERSION < 101900
#define BRIMVALE_DRAINING_READ 1
#include <boost/asio/detail/reactor.hpp>
#include <boost/asio/detail/reactor_op.hpp>
#else
#define BRIMVALE_DRAINING_READ 0
#endif

namespace brimvale::server {

using StrandExecutor = boost::asio::strand<boost::asio::io_context::executor_type>;

class DrainingSocket : public boost::asio::basic_stream_socket<boost::asio::ip::tcp, StrandExecutor> {
public:
    using Base = boost::asio::basic_stream_socket<boost::asio::ip::tcp, StrandExecutor>;
    // Called on the socket's executor with the read's outcome; `owner` is what readSome was given.
    using Callback = void (*)(std::shared_ptr<void>&& owner, const boost::system::error_code& ec,
                              std::size_t bytes);

    explicit DrainingSocket(Base&& socket);
    DrainingSocket(const DrainingSocket&) = delete;
    DrainingSocket& operator=(const DrainingSocket&) = delete;

    // Reads what the socket holds, up to `size` bytes, as soon as it holds any. One read at a time;
    // `owner` is kept alive until the callback. A read pending when the socket closes ends with
    // operation_aborted.
    void readSome(char* data, std::size_t size, std::shared_ptr<void> owner, Callback callback);

    // Lets the reads of this socket leave its ACKs to the kernel's delayed-ACK rules even though the
    // server sends nothing back on it (the sender of a match's events hears little from the room): in
    // the default mode every read that empties the socket after a small segment sends a pure ACK at
    // once, from the server's core. Only for peers that send with TCP_NODELAY: a peer that waits for
    // the ACK of its last small segment (Nagle) would wait for the delayed ACK.
    void delayAcks(bool on) { delayAcks_ = on; }

private:
    bool delayAcks_ = false;
#if BRIMVALE_DRAINING_READ
    class ReadOp : public boost::asio::detail::reactor_op {
    public:
        ReadOp();
        static status perform(reactor_op* base);
        static void complete(void* owner, boost::asio::detail::operation* base,
                             const boost::system::error_code& ec, std::size_t bytes);

        DrainingSocket* socket = nullptr;
        int fd = -1;
        char* data = nullptr;
        std::size_t size = 0;
        std::shared_ptr<void> owner;
        Callback callback = nullptr;
        std::int64_t lastReadMs = 0;  // coarse monotonic clock, for the ACK mode
    };

    boost::asio::detail::reactor* reactor_;
    ReadOp op_;
#endif
};

}  // namespace brimvale::server
