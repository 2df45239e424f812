// One live room of the room service: its members and their traffic, on the room's own strand.
// The directory strand admits and removes players; sessions hand it events to relay. Every call
// posts onto the strand and may be made from any thread.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brimvale_wire.pb.h"
#include "server/realtime/room_directory.h"
#include "server/realtime/ws_connection.h"

namespace brimvale::server {

class RoomSession;

class Room : public std::enable_shared_from_this<Room> {
public:
    Room(boost::asio::io_context& ioc, std::string name, std::atomic<std::uint64_t>* relayed);

    const std::string& name() const { return name_; }

    // Adds a player; it receives "room created" (when it made the room) and "room joined", the others
    // "player entered".
    void admit(std::shared_ptr<RoomSession> session, std::int32_t actor, std::string playerName,
               std::string userId, RoomSettings settings, bool created);
    // Removes a player; the others receive "player left", and a player that left by itself "room left".
    void remove(std::int32_t actor, wire::PlayerLeft::Reason reason);
    // Hands an event frame to every member except its sender, in the order relay was called.
    void relay(std::int32_t sender, Frame frame);
    // Hands a frame to every member.
    void broadcast(Frame frame);

private:
    struct Member {
        std::int32_t actor;
        std::shared_ptr<RoomSession> session;
        std::string name;
        std::string userId;
    };

    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    std::string name_;
    std::atomic<std::uint64_t>* relayed_;
    std::vector<Member> members_;
};

}  // namespace brimvale::server
