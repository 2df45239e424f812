/*
 * Plays the room server on two tables: connections_ holds each transport's login, current room and
 * actor number, and rooms_ holds each room's options, properties and members by name. A frame
 * comes in through receive(), is decoded, and goes to handle(), which demands a login first and
 * then checks the request against both tables. Joining by any route ends in enter() and going away
 * by any route ends in leave(), and these two keep the tables in step. Refused requests are
 * answered through fail() and change neither table.
 */
#include "platform/fakes/fake_realtime_service.h"

#include <fmt/format.h>
#include <algorithm>
#include <cassert>

#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"

namespace brimvale::platform {

using Operation = wire::OperationFailed::Operation;

FakeRealtimeService::FakeRealtimeService(std::string appId, std::string gameVersion)
    : tokens_("fake-token", std::move(appId), std::move(gameVersion)) {}

std::string FakeRealtimeService::issueToken(const std::string& playerId) {
    return tokens_.issue(playerId);
}

std::unique_ptr<FakeRealtimeClient> FakeRealtimeService::makeClient(SessionClock clock) {
    // The client's transport gets this service as a raw pointer, so the service must outlive the
    // clients it makes.
    return std::make_unique<FakeRealtimeClient>(this, std::move(clock));
}

RealtimeSettings FakeRealtimeService::settingsFor(const std::string& playerId) {
    RealtimeSettings s;
    s.appId = tokens_.appId();
    s.appVersion = tokens_.appVersion();
    s.authValues = tokens_.authValuesFor(playerId);
    // The fake answers pings, but a test's frames are far apart in real time: no heartbeat needed.
    s.heartbeatInterval = std::chrono::hours(24);
    s.serverTimeout = std::chrono::hours(24);
    return s;
}

// A client that attaches again starts from a blank entry: not logged in, in no room, actor 0.
void FakeRealtimeService::attach(LoopbackTransport& client) {
    connections_[&client] = Connection{};
}

void FakeRealtimeService::remove(LoopbackTransport* client, wire::PlayerLeft::Reason reason) {
    auto it = connections_.find(client);
    if (it == connections_.end()) return;
    // The room is left before the entry is erased, because leave() works on the entry's room and
    // actor. An unknown client is ignored, so removing one twice does no harm.
    if (!it->second.room.empty()) leave(client, it->second, reason);
    connections_.erase(it);
}

void FakeRealtimeService::dropConnection(FakeRealtimeClient& client) {
    // The service forgets the client first, which tells the other players, and only then cuts the
    // transport. The reason DISCONNECTED also means that the client itself gets no room_left.
    remove(&client.loopback(), wire::PlayerLeft::DISCONNECTED);
    client.loopback().drop("connection dropped");
}

void FakeRealtimeService::deliver(LoopbackTransport* client, const wire::RoomEnvelope& e) {
    client->deliver(e.SerializeAsString());
}

// Reports a refused operation to its caller only. The connection stays open and logged in, so the
// client may try again.
void FakeRealtimeService::fail(LoopbackTransport* client, Operation op, std::int32_t code,
                               const char* message) {
    wire::RoomEnvelope e;
    e.mutable_operation_failed()->set_operation(op);
    e.mutable_operation_failed()->set_code(code);
    e.mutable_operation_failed()->set_message(message);
    deliver(client, e);
}

void FakeRealtimeService::receive(LoopbackTransport& connection, const std::string& frame) {
    auto* client = &connection;
    auto it = connections_.find(client);
    if (it == connections_.end()) return;
    wire::RoomEnvelope e;
    // The clients under test only send what their own encoder made; anything else is a bug in them.
    const bool parsed = protocol::parseEnvelope(frame.data(), frame.size(), e);
    // Debug builds stop here on a malformed frame; with asserts compiled out the frame is dropped
    // and the connection stays as it was.
    assert(parsed && "fake realtime service: a client sent a malformed frame");
    if (!parsed) return;
    handle(client, it->second, e);
}

void FakeRealtimeService::handle(LoopbackTransport* client, Connection& c, const wire::RoomEnvelope& e) {
    if (!c.authenticated) {
        wire::RoomEnvelope answer;
        auto* result = answer.mutable_auth_result();
        std::string userId;
        // refusal() gives an empty string for an accepted token and fills userId; otherwise its
        // text becomes the reason sent back. A first frame of any other kind counts as a refusal
        // too.
        const auto refusal = e.body_case() == wire::RoomEnvelope::kAuthenticate
                                 ? tokens_.refusal(e.authenticate(), userId)
                                 : std::string("authenticate first");
        if (refusal.empty()) {
            c.authenticated = true;
            c.userId = userId;
            result->set_ok(true);
        } else {
            result->set_reason(refusal);
        }
        deliver(client, answer);
        if (!c.authenticated) {
            // Erasing the entry destroys c, so the drop below takes its reason from the local
            // answer. The answer has been delivered by then, ahead of the drop.
            connections_.erase(client);
            client->drop(result->reason());
        }
        return;
    }
    // A connection is in at most one room, and an empty room name stands for none. The join and
    // create cases refuse when busy; properties, events and leaving refuse when not.
    const bool busy = !c.room.empty();
    switch (e.body_case()) {
        // Being in the lobby is not recorded, so a random join works without this step.
        case wire::RoomEnvelope::kJoinLobby: {
            wire::RoomEnvelope answer;
            answer.mutable_lobby_joined();
            deliver(client, answer);
            break;
        }
        case wire::RoomEnvelope::kJoinRandomRoom: {
            if (busy)
                return fail(client, wire::OperationFailed::JOIN_RANDOM, protocol::kOperationNotAllowed,
                            "already in a room");
            Properties expected;
            protocol::decodeProperties(e.join_random_room().expected_properties(), expected);
            const Room* best = nullptr;
            std::string bestName;
            for (const auto& [name, room] : rooms_) {
                const auto& o = room.options;
                const std::vector<std::string> lobby(o.lobby_properties().begin(),
                                                     o.lobby_properties().end());
                // A room must pass both tests: its visibility, openness and size have to suit a
                // random join, and its properties have to match the expected ones, judged together
                // with the keys it lists for the lobby.
                if (!protocol::joinableAtRandom(o.is_visible(), o.is_open(), o.max_players(),
                                                static_cast<std::uint32_t>(room.members.size()),
                                                e.join_random_room().max_players()) ||
                    !protocol::matchesExpectedProperties(room.properties, lobby, expected)) {
                    continue;
                }
                // The map runs in name order, so the creation number decides instead: if "a" has
                // order 3 and "b" has order 1 and both match, the player enters "b". This makes
                // the choice the same on every run.
                if (!best || room.order < best->order) {
                    best = &room;
                    bestName = name;
                }
            }
            if (!best)
                return fail(client, wire::OperationFailed::JOIN_RANDOM, protocol::kNoMatchFound,
                            "no match found");
            enter(client, c, bestName, e.join_random_room().player_name(), false);
            break;
        }
        case wire::RoomEnvelope::kCreateRoom:
        case wire::RoomEnvelope::kJoinOrCreateRoom: {
            const bool create = e.body_case() == wire::RoomEnvelope::kCreateRoom;
            const auto op =
                create ? wire::OperationFailed::CREATE_ROOM : wire::OperationFailed::JOIN_OR_CREATE;
            if (busy) return fail(client, op, protocol::kOperationNotAllowed, "already in a room");
            std::string name = create ? e.create_room().room_name() : e.join_or_create_room().room_name();
            const auto& options = create ? e.create_room().options() : e.join_or_create_room().options();
            const auto& playerName =
                create ? e.create_room().player_name() : e.join_or_create_room().player_name();
            // The number is only read here and is advanced when the room is made, so with
            // nextOrder_ at 4 the room is "fake-room-4" and its order is 4 as well.
            if (name.empty() && create) name = fmt::format("fake-room-{}", nextOrder_);
            // A taken name fails a plain create, while join-or-create enters the existing room and
            // ignores the options sent with the request.
            if (rooms_.count(name) != 0) {
                if (create)
                    return fail(client, op, protocol::kGameIdAlreadyExists,
                                "a room with this name already exists");
                const auto& room = rooms_[name];
                if (!room.options.is_open()) return fail(client, op, protocol::kGameClosed, "room is closed");
                // A max_players of 0 means no limit. With 2, a third player is refused. The open
                // check comes first, so a room both closed and full reports closed.
                if (room.options.max_players() != 0 && room.members.size() >= room.options.max_players()) {
                    return fail(client, op, protocol::kGameFull, "room is full");
                }
                enter(client, c, name, playerName, false);
                break;
            }
            Room room;
            room.order = nextOrder_++;
            room.options = options;
            protocol::decodeProperties(options.custom_properties(), room.properties);
            // The room must be in the table before enter() runs, since enter() looks it up by
            // name.
            rooms_[name] = std::move(room);
            enter(client, c, name, playerName, true);
            break;
        }
        case wire::RoomEnvelope::kJoinRoom: {
            if (busy)
                return fail(client, wire::OperationFailed::JOIN_ROOM, protocol::kOperationNotAllowed,
                            "already in a room");
            const auto it = rooms_.find(e.join_room().room_name());
            if (it == rooms_.end())
                return fail(client, wire::OperationFailed::JOIN_ROOM, protocol::kGameDoesNotExist,
                            "room does not exist");
            // Visibility is not checked here: a hidden room can still be joined by anyone who
            // knows its name.
            const auto& o = it->second.options;
            if (!o.is_open())
                return fail(client, wire::OperationFailed::JOIN_ROOM, protocol::kGameClosed,
                            "room is closed");
            if (o.max_players() != 0 && it->second.members.size() >= o.max_players()) {
                return fail(client, wire::OperationFailed::JOIN_ROOM, protocol::kGameFull, "room is full");
            }
            enter(client, c, it->first, e.join_room().player_name(), false);
            break;
        }
        case wire::RoomEnvelope::kSetRoomProperties: {
            if (!busy)
                return fail(client, wire::OperationFailed::SET_PROPERTIES, protocol::kOperationNotAllowed,
                            "not in a room");
            auto& room = rooms_[c.room];
            Properties changes;
            protocol::decodeProperties(e.set_room_properties().properties(), changes);
            for (const auto& [key, value] : changes) {
                // An empty value deletes its key; other values add or replace. A room with a=1 and
                // b=2 that receives a=empty and c=3 ends with b=2 and c=3, and keys not mentioned
                // stay.
                if (std::holds_alternative<std::monostate>(value)) {
                    room.properties.erase(key);
                } else {
                    room.properties.insert_or_assign(key, value);
                }
            }
            wire::RoomEnvelope answer;
            *answer.mutable_properties_changed()->mutable_properties() = e.set_room_properties().properties();
            // The changes are sent on as received, deletions included, and the sender gets them
            // too, unlike with events.
            for (const auto& m : room.members) deliver(m.client, answer);
            break;
        }
        case wire::RoomEnvelope::kRaiseEvent: {
            if (!busy)
                return fail(client, wire::OperationFailed::RAISE_EVENT, protocol::kOperationNotAllowed,
                            "not in a room");
            if (e.raise_event().code() > protocol::kMaxGameEventCode) {
                return fail(client, wire::OperationFailed::RAISE_EVENT, protocol::kInvalidArgument,
                            "event codes are 0 to 199");
            }
            wire::RoomEnvelope event;
            event.mutable_event()->set_code(e.raise_event().code());
            // The sender number comes from the connection, not from the frame, so a client cannot
            // speak for another player.
            event.mutable_event()->set_sender(c.actor);
            *event.mutable_event()->mutable_payload() = e.raise_event().payload();
            for (const auto& m : rooms_[c.room].members) {
                if (m.client == client) continue;  // never back to the sender
                deliver(m.client, event);
                // Counts deliveries rather than events: one event in a room of four adds 3, and
                // one raised by a lone player adds 0 without an error.
                ++relayed_;
            }
            break;
        }
        case wire::RoomEnvelope::kPing: {
            wire::RoomEnvelope answer;
            answer.mutable_pong();
            deliver(client, answer);
            break;
        }
        case wire::RoomEnvelope::kLeaveRoom:
            if (!busy)
                return fail(client, wire::OperationFailed::LEAVE_ROOM, protocol::kOperationNotAllowed,
                            "not in a room");
            leave(client, c, wire::PlayerLeft::LEFT);
            break;
        // Other frames, a second authenticate among them, are ignored without an answer.
        default:
            break;
    }
}

// Adds the player to a room and tells everyone concerned. Callers must have made sure that the
// room exists and has space and that the connection is in no other room, because nothing is
// checked again here and the lookup would create a missing room.
void FakeRealtimeService::enter(LoopbackTransport* client, Connection& c, const std::string& name,
                                const std::string& playerName, bool created) {
    auto& room = rooms_[name];
    c.room = name;
    // Actor numbers start at 1 and are not reused while the room lives: if players 1 and 2 are in
    // and 2 leaves, the next one becomes 3.
    c.actor = room.nextActor++;
    room.members.push_back(Member{c.actor, client, playerName, c.userId});
    wire::RoomEnvelope answer;
    if (created) {
        answer.mutable_room_created()->set_room_name(name);
        deliver(client, answer);
    }
    // The creator gets two messages, room_created and then room_joined. The same envelope serves
    // for both, since choosing the new body replaces the old one.
    auto* joined = answer.mutable_room_joined();
    joined->set_room_name(name);
    joined->set_actor(c.actor);
    // The newcomer is already in members, so the list it receives includes itself; the others
    // learn of it from player_entered below.
    for (const auto& m : room.members) {
        auto* p = joined->add_players();
        p->set_actor(m.actor);
        p->set_name(m.name);
        p->set_user_id(m.userId);
    }
    protocol::encodeProperties(room.properties, joined->mutable_properties());
    joined->set_max_players(room.options.max_players());
    joined->set_is_visible(room.options.is_visible());
    joined->set_is_open(room.options.is_open());
    deliver(client, answer);
    wire::RoomEnvelope entered;
    auto* p = entered.mutable_player_entered()->mutable_player();
    p->set_actor(c.actor);
    p->set_name(playerName);
    p->set_user_id(c.userId);
    for (const auto& m : room.members) {
        if (m.client != client) deliver(m.client, entered);
    }
}

void FakeRealtimeService::leave(LoopbackTransport* client, Connection& c, wire::PlayerLeft::Reason reason) {
    auto it = rooms_.find(c.room);
    // The name is cleared only after the lookup that needs it, and before the early return, so the
    // connection counts as free even when the room is not found.
    c.room.clear();
    if (it == rooms_.end()) return;
    auto& members = it->second.members;
    // The player is taken out before the broadcast, so player_left reaches only those who remain.
    members.erase(
        std::remove_if(members.begin(), members.end(), [&](const Member& m) { return m.client == client; }),
        members.end());
    wire::RoomEnvelope left;
    left.mutable_player_left()->set_actor(c.actor);
    left.mutable_player_left()->set_reason(reason);
    for (const auto& m : members) deliver(m.client, left);
    // Only a player who asked to leave gets this confirmation; after a disconnect there is no one
    // to read it.
    if (reason == wire::PlayerLeft::LEFT) {
        wire::RoomEnvelope roomLeft;
        roomLeft.mutable_room_left();
        deliver(client, roomLeft);
    }
    // Erased last because members refers into the room. The name is then free, and a new room
    // under it counts its actors from 1 again.
    if (members.empty()) rooms_.erase(it);
    c.actor = 0;
}

}  // namespace brimvale::platform
