// State the room service's sessions and rooms share: configuration, the room directory with its
// strand and counters. Internal to src/server/realtime.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "brimvale_wire.pb.h"
#include "server/realtime/room_directory.h"
#include "server/realtime/room_service.h"

namespace brimvale::server {

class RoomSession;

struct RoomServiceCore : std::enable_shared_from_this<RoomServiceCore> {
    RoomServiceCore(boost::asio::io_context& ioc, RoomServiceConfig config);

    // Each posts onto the directory strand; the outcome goes back to the session.
    void create(std::shared_ptr<RoomSession> session, std::string roomName, RoomSettings settings,
                std::string playerName);
    void join(std::shared_ptr<RoomSession> session, std::string roomName, std::string playerName);
    void joinOrCreate(std::shared_ptr<RoomSession> session, std::string roomName, RoomSettings settings,
                      std::string playerName);
    void joinRandom(std::shared_ptr<RoomSession> session, protocol::Properties expected,
                    std::uint32_t maxPlayers, std::string playerName);
    void leave(std::shared_ptr<Room> room, std::int32_t actor, wire::PlayerLeft::Reason reason);
    // The member's connection dropped: its place is kept for the configured window, after which it
    // leaves with `reason`; with no window, or nobody left to wait for it, it leaves at once.
    void holdPlace(std::shared_ptr<Room> room, std::int32_t actor, wire::PlayerLeft::Reason reason);
    void setProperties(std::shared_ptr<Room> room, protocol::Properties changes);

    boost::asio::io_context& ioc;
    RoomServiceConfig config;
    boost::asio::strand<boost::asio::io_context::executor_type> directoryStrand;
    RoomDirectory directory;
    std::atomic<std::uint64_t> eventsRelayed{0};
    VerifyCounters verifyCounters;
    // Re-simulates the shots of every room; null when verification is off. Declared after what its
    // work refers to, so that it is joined first.
    std::unique_ptr<boost::asio::thread_pool> verifyPool;

    // Cancels the windows of kept places, so that stopping the service does not wait for them.
    void cancelKeptPlaces();

    // Live rooms by name, readable from any thread; changed by the directory strand.
    mutable std::mutex roomsMutex;
    std::unordered_map<std::string, std::weak_ptr<Room>> liveRooms;

private:
    std::mutex keptMutex;
    bool stopped = false;  // under keptMutex: no place is kept any more
    std::set<std::shared_ptr<boost::asio::steady_timer>> keptPlaces;  // the running windows

    // Directory strand only.
    void leaveNow(const std::shared_ptr<Room>& room, std::int32_t actor, wire::PlayerLeft::Reason reason);
    // A join by name of an account that holds a place in that room takes the place back. True when
    // it did.
    bool reclaimPlace(const std::shared_ptr<RoomSession>& session, const std::string& roomName);
    void finishAdmission(const std::shared_ptr<RoomSession>& session, const Admission& admission,
                         wire::OperationFailed::Operation op, std::string playerName);
};

}  // namespace brimvale::server
