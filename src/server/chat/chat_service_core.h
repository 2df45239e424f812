// The chat service's shared state: who is online with which status, who watches whom, channel
// subscriptions. Every member function posts onto `strand` and touches the maps only there.
// Internal to src/server/chat.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/chat/chat_service.h"

namespace brimvale::server {

class ChatSession;

struct ChatServiceCore : std::enable_shared_from_this<ChatServiceCore> {
    ChatServiceCore(boost::asio::io_context& ioc, ChatServiceConfig config);

    void online(std::shared_ptr<ChatSession> session, Frame authOk);
    void offline(std::shared_ptr<ChatSession> session, std::string userId);
    void setStatus(std::shared_ptr<ChatSession> session, std::int32_t status);
    void addFriends(std::shared_ptr<ChatSession> session, std::vector<std::string> ids);
    void removeFriends(std::shared_ptr<ChatSession> session, std::vector<std::string> ids);
    void subscribe(std::shared_ptr<ChatSession> session, std::vector<std::string> channels);
    void sendPrivate(std::shared_ptr<ChatSession> session, std::string target, std::string message);

    boost::asio::io_context& ioc;
    ChatServiceConfig config;
    boost::asio::strand<boost::asio::io_context::executor_type> strand;

private:
    struct User {
        std::shared_ptr<ChatSession> session;
        std::int32_t status = 0;
        std::set<std::string> friends;  // users whose status this user watches
        std::set<std::string> channels;
    };
    User* userOf(const ChatSession* session);
    // What watchers see: invisible users look offline.
    static std::int32_t visibleStatus(std::int32_t status);
    void tellWatchers(const std::string& userId, std::int32_t status);
    static Frame statusFrame(const std::string& userId, std::int32_t status);

    std::map<std::string, User> users_;                      // online users by id
    std::map<std::string, std::set<std::string>> watchers_;  // watched id -> watching user ids
};

}  // namespace brimvale::server
