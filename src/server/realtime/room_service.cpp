/*
 * Connects client sessions to the room directory. The create, join, leave and property calls are
 * posted to directoryStrand, so the directory needs no lock and each decision is carried out
 * before the next one starts. finishAdmission turns a decision into either a refusal frame or
 * Room::admit. Lookups from other threads go through liveRooms, a map of weak references under
 * roomsMutex, and RoomService wraps this core together with the listening side.
 */
#include "server/realtime/room_service.h"

#include <spdlog/spdlog.h>
#include <algorithm>
#include <boost/asio/post.hpp>
#include <random>

#include "protocol/wire_codec.h"
#include "server/realtime/room.h"
#include "server/realtime/room_service_core.h"
#include "server/realtime/room_session.h"

namespace brimvale::server {

namespace net = boost::asio;

namespace {

std::shared_ptr<Room> makeRoom(void* context, const std::string& name) {
    auto* core = static_cast<RoomServiceCore*>(context);
    auto room = std::make_shared<Room>(name, &core->eventsRelayed);
    if (core->verifyPool) {
        // The room owns the witness and the witness holds this callback, so a strong reference
        // here would form a cycle and the room would never be freed. The witness is attached
        // before the room is published in liveRooms.
        std::weak_ptr<Room> weak = room;
        room->attachWitness(std::make_shared<MatchWitness>(
            *core->verifyPool, name, core->config.verify, core->verifyCounters, [weak](std::int32_t cheater) {
                if (auto r = weak.lock()) r->endMatchAgainst(cheater);
            }));
    }
    std::lock_guard lock(core->roomsMutex);
    core->liveRooms[name] = room;
    return room;
}

std::uint64_t randomSeed() {
    std::random_device device;
    // Each draw gives 32 bits, one for the upper half and one for the lower.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

// The directory only stores makeRoom and this pointer; the factory first runs when a room is
// created, after construction is complete. A configured thread count of 0 still gives the pool one
// thread.
RoomServiceCore::RoomServiceCore(net::io_context& context, RoomServiceConfig cfg)
    : ioc(context),
      config(std::move(cfg)),
      directoryStrand(net::make_strand(context)),
      directory(&makeRoom, this, randomSeed()) {
    if (config.verify != VerifyMode::Off)
        verifyPool = std::make_unique<net::thread_pool>(std::max(1u, config.verifyThreads));
}

// Must run in the same strand handler as the directory call: admission.record points into the
// directory's map, and a later leave could erase that record. The room gets its own copy of the
// settings.
void RoomServiceCore::finishAdmission(const std::shared_ptr<RoomSession>& session, const Admission& admission,
                                      wire::OperationFailed::Operation op, std::string playerName) {
    if (!admission.ok()) {
        wire::RoomEnvelope envelope;
        auto* failed = envelope.mutable_operation_failed();
        failed->set_operation(op);
        failed->set_code(admission.errorCode);
        failed->set_message(admission.message);
        session->joinRefused(RoomSession::frameOf(envelope));
        return;
    }
    admission.record->room->admit(session, admission.actor, std::move(playerName), session->userId(),
                                  admission.record->settings, admission.created);
}

void RoomServiceCore::create(std::shared_ptr<RoomSession> session, std::string roomName,
                             RoomSettings settings, std::string playerName) {
    net::post(directoryStrand, [self = shared_from_this(), session = std::move(session),
                                roomName = std::move(roomName), settings = std::move(settings),
                                playerName = std::move(playerName)]() mutable {
        const auto admission = self->directory.create(roomName, std::move(settings));
        self->finishAdmission(session, admission, wire::OperationFailed::CREATE_ROOM, std::move(playerName));
    });
}

void RoomServiceCore::join(std::shared_ptr<RoomSession> session, std::string roomName,
                           std::string playerName) {
    net::post(directoryStrand, [self = shared_from_this(), session = std::move(session),
                                roomName = std::move(roomName),
                                playerName = std::move(playerName)]() mutable {
        // Tried before the directory because a kept place still counts as a player: in a room for
        // two with one away, playerCount is 2 and join would refuse the returning player as one
        // too many. Reclaiming keeps the actor number and leaves the count alone.
        if (self->reclaimPlace(session, roomName)) return;
        const auto admission = self->directory.join(roomName);
        self->finishAdmission(session, admission, wire::OperationFailed::JOIN_ROOM, std::move(playerName));
    });
}

void RoomServiceCore::joinOrCreate(std::shared_ptr<RoomSession> session, std::string roomName,
                                   RoomSettings settings, std::string playerName) {
    net::post(directoryStrand,
              [self = shared_from_this(), session = std::move(session), roomName = std::move(roomName),
               settings = std::move(settings), playerName = std::move(playerName)]() mutable {
                  // Lookup and creation share one handler, so of two players asking for the same
                  // new name the first creates the room as actor 1 and the second joins it as
                  // actor 2.
                  const auto admission = self->directory.joinOrCreate(roomName, std::move(settings));
                  self->finishAdmission(session, admission, wire::OperationFailed::JOIN_OR_CREATE,
                                        std::move(playerName));
              });
}

void RoomServiceCore::joinRandom(std::shared_ptr<RoomSession> session, protocol::Properties expected,
                                 std::uint32_t maxPlayers, std::string playerName) {
    net::post(directoryStrand, [self = shared_from_this(), session = std::move(session),
                                expected = std::move(expected), maxPlayers,
                                playerName = std::move(playerName)]() mutable {
        // The slot is counted inside this call, so two random joins cannot both take the last one.
        const auto admission = self->directory.joinRandom(expected, maxPlayers);
        self->finishAdmission(session, admission, wire::OperationFailed::JOIN_RANDOM, std::move(playerName));
    });
}

void RoomServiceCore::leave(std::shared_ptr<Room> room, std::int32_t actor, wire::PlayerLeft::Reason reason) {
    net::post(directoryStrand, [self = shared_from_this(), room = std::move(room), actor, reason] {
        self->leaveNow(room, actor, reason);
    });
}

// Runs on directoryStrand only, and once per departing actor: the directory counts players without
// knowing which, so a second call would give up another member's slot. By the time "room left" is
// sent the slot is already free.
void RoomServiceCore::leaveNow(const std::shared_ptr<Room>& room, std::int32_t actor,
                               wire::PlayerLeft::Reason reason) {
    if (directory.leave(room->name(), room.get())) {
        std::lock_guard lock(roomsMutex);
        auto it = liveRooms.find(room->name());
        // The entry is erased only if it still refers to this room, so a newer room under the same
        // name stays findable.
        if (it != liveRooms.end() && it->second.lock() == room) liveRooms.erase(it);
    }
    room->remove(actor, reason);
}

void RoomServiceCore::setProperties(std::shared_ptr<Room> room, protocol::Properties changes) {
    net::post(
        directoryStrand, [self = shared_from_this(), room = std::move(room), changes = std::move(changes)] {
            auto* record = self->directory.setProperties(room->name(), room.get(), changes);
            if (!record) return;
            // The room stores the full merged set, while the members are sent only the changes,
            // including the none values that tell them to drop a key. Storing first means that
            // table_ is current before a member can react to the frame.
            room->noteProperties(record->settings.properties);
            wire::RoomEnvelope envelope;
            protocol::encodeProperties(changes, envelope.mutable_properties_changed()->mutable_properties());
            room->broadcast(RoomSession::frameOf(envelope));
        });
}

RoomService::RoomService(net::io_context& ioc, RoomServiceConfig config)
    : core_(std::make_shared<RoomServiceCore>(ioc, std::move(config))),
      connections_(ioc, [core = core_](WsConnection::Socket socket) -> std::shared_ptr<WsConnection> {
          return std::make_shared<RoomSession>(std::move(socket), core);
      }) {}

RoomService::~RoomService() {
    stop();
}

bool RoomService::listen(const net::ip::tcp::endpoint& endpoint, std::string* error) {
    return connections_.listen(endpoint, error);
}

unsigned short RoomService::port() const {
    return connections_.port();
}

void RoomService::accept(WsConnection::Socket socket) {
    connections_.accept(std::move(socket));
}

void RoomService::accept(UpgradedStream stream, WsConnection::Request request) {
    connections_.accept(std::move(stream), std::move(request));
}

void RoomService::stop() {
    connections_.stop();
    // A cancelled timer's handler returns without making its member leave. Once this has run, a
    // dropped connection gets a window of zero and leaves at once. Repeating it does no harm,
    // which matters because the destructor calls stop again after an explicit one.
    core_->cancelKeptPlaces();
}

std::optional<RoomView> RoomService::roomView(const std::string& name) const {
    std::shared_ptr<Room> room;
    {
        std::lock_guard lock(core_->roomsMutex);
        auto it = core_->liveRooms.find(name);
        if (it != core_->liveRooms.end()) room = it->second.lock();
    }
    // The weak reference may have expired although the name is still mapped. The room is queried
    // after roomsMutex is released, so this lock is not held while waiting for the room's own.
    if (!room) return std::nullopt;
    return RoomView{room->instanceId(), room->memberIds(), room->properties()};
}

std::uint64_t RoomService::eventsRelayed() const {
    return core_->eventsRelayed.load(std::memory_order_relaxed);
}

std::size_t RoomService::connectionCount() const {
    return connections_.connectionCount();
}

std::string RoomService::verifyMetrics() const {
    const VerifyCounters& c = core_->verifyCounters;
    std::string out =
        "# HELP brimvale_verify_shots_total Shots the room service re-simulated and judged.\n"
        "# TYPE brimvale_verify_shots_total counter\n"
        "brimvale_verify_shots_total " +
        std::to_string(c.shots.load()) +
        "\n# HELP brimvale_verify_violations_total Shots whose sender's account differed from the server's.\n"
        "# TYPE brimvale_verify_violations_total counter\n";
    // A kind missing from this list is counted but not exported, so a new one has to be added here
    // as well. The enum value is also the index into the counters.
    for (auto kind :
         {Violation::Kind::Impulse, Violation::Kind::Hand, Violation::Kind::Final, Violation::Kind::Result})
        out += std::string("brimvale_verify_violations_total{kind=\"") + violationName(kind) + "\"} " +
               std::to_string(c.violations[static_cast<std::size_t>(kind)].load()) + "\n";
    out +=
        "# HELP brimvale_verify_matches_ended_total Matches ended against a player by verification.\n"
        "# TYPE brimvale_verify_matches_ended_total counter\n"
        "brimvale_verify_matches_ended_total " +
        std::to_string(c.matchesEnded.load()) + "\n";
    return out;
}

}  // namespace brimvale::server
