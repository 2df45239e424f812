// What the WebSocket service base does for both services: it counts the connections it accepted until
// they end, and stop() drops every live connection and turns away the ones that come after it.
#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "e2e/realtime/realtime_fixture.h"

namespace brimvale::testing {
namespace {

using WsServiceTest = RealtimeFixture;

TEST_F(WsServiceTest, ConnectionsAreCountedUntilTheyEndAndStopDropsThemAll) {
    auto& a = connectedPlayer("A1");
    auto& b = connectedPlayer("B2");
    ASSERT_TRUE(
        pumpUntil([&] { return a.client->isConnectedAndReady() && b.client->isConnectedAndReady(); }));
    EXPECT_EQ(rooms_->connectionCount(), 2u);

    b.client->disconnect();
    ASSERT_TRUE(pumpUntil([&] { return rooms_->connectionCount() == 1; }));

    rooms_->stop();
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("disconnected"); }));
    EXPECT_TRUE(pumpUntil([&] { return rooms_->connectionCount() == 0; }));

    // A connection handed over after the stop is closed at once, without an answer.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    boost::asio::ip::tcp::socket client(io);
    client.connect(acceptor.local_endpoint());
    timeval timeout{5, 0};  // a connection left open fails the test instead of hanging it
    ::setsockopt(client.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    rooms_->accept(acceptor.accept());
    boost::asio::write(client, boost::asio::buffer(std::string("GET /realtime HTTP/1.1\r\nHost: a\r\n\r\n")));
    char byte;
    boost::system::error_code ec;
    const auto n = boost::asio::read(client, boost::asio::buffer(&byte, 1), ec);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(ec, boost::asio::error::eof);
    EXPECT_EQ(rooms_->connectionCount(), 0u);
}

}  // namespace
}  // namespace brimvale::testing
