// The connection socket's read over real loopback TCP: every byte arrives in order whether a read fills
// its buffer or empties the socket, the end of the stream and a close while waiting end the read, and
// the owner it keeps is let go of in every case.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "server/ws/draining_socket.h"

namespace brimvale::server {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// What the reader saw, kept apart from it so that a test can look after the reader is gone.
struct Seen {
    std::string received;
    std::atomic<std::size_t> count{0};
    boost::system::error_code end;
    int reads = 0;
    bool ended = false;
};

struct Reader {
    Reader(DrainingSocket::Base socket, Seen& seen) : socket(std::move(socket)), seen(seen) {}
    DrainingSocket socket;
    Seen& seen;
    char buffer[64];

    static void start(const std::shared_ptr<Reader>& self) {
        self->socket.readSome(self->buffer, sizeof self->buffer, self, &Reader::onRead);
    }
    static void onRead(std::shared_ptr<void>&& owner, const boost::system::error_code& ec, std::size_t n) {
        auto* self = static_cast<Reader*>(owner.get());
        if (ec) {
            self->seen.end = ec;
            self->seen.ended = true;
            return;
        }
        ++self->seen.reads;
        self->seen.received.append(self->buffer, n);
        self->seen.count += n;
        self->socket.readSome(self->buffer, sizeof self->buffer, std::move(owner), &Reader::onRead);
    }
};

// A connected pair: the server end on a strand of `ioc` for the reader, the client end blocking.
struct Pair {
    explicit Pair(net::io_context& ioc) : client(clientContext) {
        tcp::acceptor acceptor(clientContext, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
        client.connect(acceptor.local_endpoint());
        client.set_option(tcp::no_delay(true));
        tcp::socket accepted = acceptor.accept();
        DrainingSocket::Base server(net::make_strand(ioc));
        server.assign(tcp::v4(), accepted.release());
        reader = std::make_shared<Reader>(std::move(server), seen);
    }
    net::io_context clientContext;
    tcp::socket client;
    Seen seen;
    std::shared_ptr<Reader> reader;
};

TEST(DrainingSocket, EveryByteArrivesInOrderWhetherAReadFillsItsBufferOrEmptiesTheSocket) {
    net::io_context ioc;
    Pair pair(ioc);
    std::weak_ptr<Reader> watch = pair.reader;
    Reader::start(pair.reader);
    pair.reader.reset();

    // Writes of exactly the read size, around it and far over it, some back to back and some after a
    // pause long enough for the reader to wait for the next edge. After each round the writer waits
    // until all of it arrived: bytes left in the socket with no edge to come would never be read.
    const std::size_t sizes[] = {64, 1, 63, 128, 64, 200, 3, 65, 64, 64, 500, 7};
    std::string sent;
    int stalledRounds = 0;
    std::thread writer([&] {
        unsigned char next = 0;
        for (int round = 0; round < 60; ++round) {
            for (std::size_t i = 0; i < std::size(sizes); ++i) {
                std::string chunk(sizes[i], '\0');
                for (auto& c : chunk) c = static_cast<char>(next++ * 7 + round);
                net::write(pair.client, net::buffer(chunk));
                sent += chunk;
                if ((i + static_cast<std::size_t>(round)) % 3 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (pair.seen.count < sent.size() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (pair.seen.count < sent.size()) {
                ++stalledRounds;
                break;
            }
        }
        pair.client.shutdown(tcp::socket::shutdown_send);
    });
    ioc.run_for(std::chrono::seconds(20));
    writer.join();

    EXPECT_EQ(stalledRounds, 0) << "bytes stayed unread until more came";
    EXPECT_EQ(pair.seen.received.size(), sent.size());
    EXPECT_TRUE(pair.seen.received == sent) << "bytes lost, doubled or out of order";
    EXPECT_TRUE(pair.seen.ended);
    EXPECT_EQ(pair.seen.end, net::error::eof);
    EXPECT_GT(pair.seen.reads, 60);
    EXPECT_TRUE(watch.expired()) << "the reader is still kept after the end of the stream";
}

TEST(DrainingSocket, ClosingTheSocketEndsAPendingReadAndLetsTheOwnerGo) {
    net::io_context ioc;
    Pair pair(ioc);
    std::weak_ptr<Reader> watch = pair.reader;
    auto* raw = pair.reader.get();
    Reader::start(pair.reader);
    pair.reader.reset();
    ASSERT_FALSE(watch.expired()) << "the pending read keeps its owner";
    net::post(raw->socket.get_executor(), [&] {
        boost::system::error_code ignored;
        raw->socket.close(ignored);
    });
    // The callback of the aborted read is the last thing the reader sees.
    ioc.run_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(pair.seen.ended);
    EXPECT_EQ(pair.seen.end, net::error::operation_aborted);
    EXPECT_TRUE(watch.expired());
}

TEST(DrainingSocket, DestroyingTheContextWithAReadPendingLetsTheOwnerGo) {
    std::weak_ptr<Reader> watch;
    {
        net::io_context ioc;
        Pair pair(ioc);
        watch = pair.reader;
        Reader::start(pair.reader);
        pair.reader.reset();
        ioc.run_for(std::chrono::milliseconds(20));
        ASSERT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace brimvale::server
