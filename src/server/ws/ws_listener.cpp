/*
 * Accepts TCP connections in a loop and hands each socket to a callback. One accept is pending at
 * a time; its handler starts the next, on the acceptor's strand, where stop also closes the
 * acceptor. Handlers hold a shared_ptr to the listener, so it must be owned by one before listen
 * or stop is called.
 */
#include "server/ws/ws_listener.h"

#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

namespace brimvale::server {

namespace net = boost::asio;
using tcp = net::ip::tcp;

WsListener::WsListener(net::io_context& ioc, OnSocket onSocket)
    : ioc_(ioc), acceptor_(net::make_strand(ioc)), onSocket_(std::move(onSocket)) {}

bool WsListener::listen(const tcp::endpoint& endpoint, std::string* error) {
    boost::system::error_code ec;
    acceptor_.open(endpoint.protocol(), ec);
    // Each step runs only if the ones before it succeeded, so ec keeps the first failure.
    if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    // Read back from the socket because binding to port 0 lets the system choose the port.
    port_ = acceptor_.local_endpoint(ec).port();
    acceptNext();
    return true;
}

void WsListener::stop() {
    net::post(acceptor_.get_executor(), [self = shared_from_this()] {
        boost::system::error_code ec;
        self->acceptor_.close(ec);
    });
}

void WsListener::acceptNext() {
    // Passing ioc_ gives the new socket the context's executor instead of the acceptor's strand.
    acceptor_.async_accept(ioc_,
                           [self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
                               // An accept may already have succeeded when stop closes the
                               // acceptor; the is_open check ends the loop then too.
                               if (ec == net::error::operation_aborted || !self->acceptor_.is_open()) return;
                               if (ec) {
                                   // Running out of descriptors must not stop the listener for good.
                                   spdlog::warn("websocket listener: accept failed: {}", ec.message());
                               } else {
                                   boost::system::error_code ignored;
                                   socket.set_option(tcp::no_delay(true), ignored);
                                   self->onSocket_(std::move(socket));
                               }
                               self->acceptNext();
                           });
}

}  // namespace brimvale::server
