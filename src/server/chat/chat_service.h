// The chat service of brimvale-server: WebSocket connections that authenticate with the realtime
// token, subscribe to channels, set their online status, watch their friends' statuses and exchange
// private messages. Created by the server's wiring; connections run on the io_context's pool, all chat
// state on one strand.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <string>

#include "server/ws/token_verifier.h"
#include "server/ws/ws_connection.h"
#include "server/ws/ws_service.h"

namespace brimvale::server {

struct ChatServiceConfig {
    std::string appId;  // the chat application id clients must name
    std::string appVersion = "1.0";
    std::string tokenAppId;  // the application the realtime tokens were issued for
    WsLimits limits;
    std::size_t maxFriends = 1000;
    std::size_t maxMessageLength = 4096;
    TokenVerifier verifyToken;
};

struct ChatServiceCore;

class ChatService {
public:
    ChatService(boost::asio::io_context& ioc, ChatServiceConfig config);
    ~ChatService();
    ChatService(const ChatService&) = delete;
    ChatService& operator=(const ChatService&) = delete;

    bool listen(const boost::asio::ip::tcp::endpoint& endpoint, std::string* error);
    unsigned short port() const;
    void accept(WsConnection::Socket socket);
    void accept(UpgradedStream stream, WsConnection::Request request);
    void stop();

private:
    std::shared_ptr<ChatServiceCore> core_;
    WsService connections_;
};

}  // namespace brimvale::server
