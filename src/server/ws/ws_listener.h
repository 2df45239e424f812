// TCP listener for the WebSocket services: accepts connections, each on its own strand of the pool,
// and hands the socket to the service. Created and stopped by WsService (any thread);
// accepting runs on the io_context's threads.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <functional>
#include <memory>
#include <string>

namespace brimvale::server {

class WsListener : public std::enable_shared_from_this<WsListener> {
public:
    using Socket = boost::asio::ip::tcp::socket;
    using OnSocket = std::function<void(Socket)>;

    WsListener(boost::asio::io_context& ioc, OnSocket onSocket);

    // Binds and listens; port 0 picks a free port. False with `error` set when binding fails.
    bool listen(const boost::asio::ip::tcp::endpoint& endpoint, std::string* error);
    unsigned short port() const { return port_; }
    void stop();

private:
    void acceptNext();

    boost::asio::io_context& ioc_;
    boost::asio::ip::tcp::acceptor acceptor_;
    OnSocket onSocket_;
    unsigned short port_ = 0;
};

}  // namespace brimvale::server
