// RoomServiceCore: a dropped player's kept place. The member stays in its room (the room stays full
// and out of random joins) while the room keeps what it misses; a join by name from the same account
// within the window gives the place back, and the window's end makes it leave as a drop always did.
#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/realtime/room.h"
#include "server/realtime/room_service_core.h"
#include "server/realtime/room_session.h"

namespace brimvale::server {

namespace net = boost::asio;

void RoomServiceCore::holdPlace(std::shared_ptr<Room> room, std::int32_t actor,
                                wire::PlayerLeft::Reason reason) {
    auto window = config.photonDisconnectTimeout;
    {
        std::lock_guard lock(keptMutex);
        if (stopped) window = std::chrono::milliseconds(0);
    }
    const std::uint64_t generation =
        window.count() > 0 ? room->holdPlace(actor, static_cast<std::uint32_t>(window.count())) : 0;
    if (generation == 0) {
        leave(std::move(room), actor, reason);
        return;
    }
    spdlog::info("realtime: room {} keeps the place of actor {} for {} ms", room->name(), actor,
                 window.count());
    // The timer runs on the directory strand, as reclaiming does: the two never interleave.
    auto timer = std::make_shared<net::steady_timer>(directoryStrand, window);
    {
        std::lock_guard lock(keptMutex);
        keptPlaces.insert(timer);
    }
    timer->async_wait([self = shared_from_this(), room = std::move(room), actor, generation, reason,
                       timer](const boost::system::error_code& ec) {
        {
            std::lock_guard lock(self->keptMutex);
            self->keptPlaces.erase(timer);
        }
        if (ec || !room->stillAway(actor, generation)) return;
        spdlog::info("realtime: actor {} did not come back to room {}", actor, room->name());
        self->leaveNow(room, actor, reason);
    });
}

void RoomServiceCore::cancelKeptPlaces() {
    std::lock_guard lock(keptMutex);
    stopped = true;
    for (const auto& timer : keptPlaces) timer->cancel();
}

bool RoomServiceCore::reclaimPlace(const std::shared_ptr<RoomSession>& session, const std::string& roomName) {
    std::shared_ptr<Room> room;
    {
        std::lock_guard lock(roomsMutex);
        auto it = liveRooms.find(roomName);
        if (it != liveRooms.end()) room = it->second.lock();
    }
    if (!room) return false;
    const auto window = static_cast<std::uint32_t>(config.photonDisconnectTimeout.count());
    const std::int32_t actor = room->reclaim(session, session->userId(), window);
    if (actor == 0) return false;
    spdlog::info("realtime: actor {} is back in room {}", actor, roomName);
    return true;
}

}  // namespace brimvale::server
