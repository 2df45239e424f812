// Listen, accept and stop for one WebSocket service (room or chat): a listener of its own port or
// connections handed over by the HTTP listener, the live connections, and stop() that drops them all.
// Owned by the service; any method may be called from any thread. The factory runs on the accepting thread.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/ws/ws_connection.h"

namespace brimvale::server {

class WsService {
public:
    // Builds the service's connection for an accepted socket (not started yet).
    using MakeConnection = std::function<std::shared_ptr<WsConnection>(WsConnection::Socket socket)>;

    WsService(boost::asio::io_context& ioc, MakeConnection makeConnection);
    ~WsService();
    WsService(const WsService&) = delete;
    WsService& operator=(const WsService&) = delete;

    // Listens on its own port (0 picks one). False with `error` set when the port cannot be bound.
    bool listen(const boost::asio::ip::tcp::endpoint& endpoint, std::string* error);
    unsigned short port() const;

    // Takes over a connection accepted elsewhere: one that still has to send its upgrade request, or
    // one whose request an HTTP listener has already read (a plain socket or a TLS stream). After stop()
    // the connection is just closed.
    void accept(WsConnection::Socket socket);
    void accept(UpgradedStream stream, WsConnection::Request request);

    // Stops listening and drops every connection. Safe to call twice.
    void stop();

    // Connections accepted and not finished yet.
    std::size_t connectionCount() const;

private:
    struct Registry;
    std::shared_ptr<Registry> registry_;
};

}  // namespace brimvale::server
