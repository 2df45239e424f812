/*
 * Decodes a client's frames, checks them against the session's state and answers directly or
 * passes them to the room directory or the current room. After authentication, joining_ marks a
 * join under way until enteredRoom or joinRefused reports back, and a set room_ means the session
 * is a member. Those answers are posted onto the connection's strand, where the frames are handled
 * too, so joining_, room_ and actor_ need no lock. in_, out_ and relayed_ are reused from frame to
 * frame.
 */
#include "server/realtime/room_session.h"

#include <spdlog/spdlog.h>
#include <boost/asio/post.hpp>

#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"
#include "server/realtime/event_splice.h"
#include "server/realtime/room.h"
#include "server/realtime/room_service_core.h"

namespace brimvale::server {

namespace net = boost::asio;
using Operation = wire::OperationFailed::Operation;

namespace {

// Compared with size(), so it counts bytes: 128 pass, 129 are refused, and a name in multi-byte
// letters reaches the limit with fewer characters.
constexpr std::size_t kMaxPlayerNameLength = 128;

// On false, `out` is left half filled: the player limit and flags are set, the lobby properties
// are not, so callers refuse the request without using it.
bool settingsFrom(const wire::RoomOptions& options, RoomSettings& out) {
    out.maxPlayers = options.max_players();
    out.isVisible = options.is_visible();
    out.isOpen = options.is_open();
    if (!protocol::decodeProperties(options.custom_properties(), out.properties)) return false;
    out.lobbyProperties.assign(options.lobby_properties().begin(), options.lobby_properties().end());
    return true;
}

}  // namespace

// The base class is initialised before core_, so ioc and limits are read through `core` before
// that pointer is moved from.
RoomSession::RoomSession(Socket socket, std::shared_ptr<RoomServiceCore> core)
    : WsSession(std::move(socket), core->ioc, core->config.limits), core_(std::move(core)) {}

std::shared_ptr<RoomSession> RoomSession::self() {
    return std::static_pointer_cast<RoomSession>(shared_from_this());
}

void RoomSession::fail(Operation op, std::int32_t code, const std::string& message) {
    out_.Clear();
    auto* failed = out_.mutable_operation_failed();
    failed->set_operation(op);
    failed->set_code(code);
    failed->set_message(message);
    send(frameOf(out_));
}

// room_ is set only after an authenticated join, so the fast path needs no authentication check of
// its own. An event the splice declines falls through to the full decode and raiseEvent.
void RoomSession::onFrame(const char* data, std::size_t size) {
    // Most frames are match events: those of the usual shapes go on as they came, without a decode.
    if (room_ && spliceRelayedEvent(std::string_view(data, size), actor_, relayed_)) {
        room_->relay(actor_, relayed_);
        return;
    }
    if (!protocol::parseEnvelope(data, size, in_)) {
        serviceError(protocol::kMalformedMessage, "malformed message", true);
        return;
    }
    const auto body = in_.body_case();
    // A refused attempt leaves authenticated_ false, so the frames after it still stop here.
    if (!authenticated_) {
        if (body == wire::RoomEnvelope::kAuthenticate) {
            authenticate(in_.authenticate());
        } else {
            serviceError(protocol::kNotAuthenticated, "authenticate first", true);
        }
        return;
    }
    switch (body) {
        case wire::RoomEnvelope::kRaiseEvent:
            raiseEvent();
            break;
        case wire::RoomEnvelope::kPing: {
            const auto t = in_.ping().client_time_ms();
            out_.Clear();
            out_.mutable_pong()->set_client_time_ms(t);
            send(frameOf(out_));
            break;
        }
        case wire::RoomEnvelope::kKeepInBackground: {
            // The wish is capped, not refused: with the default cap of five minutes, a request for
            // 600000 ms is granted as 300000, and one for 60000 stays as it is.
            const auto wanted = std::chrono::milliseconds(in_.keep_in_background().milliseconds());
            keepWithoutHeartbeats(std::min(wanted, core_->config.maxBackgroundKeep));
            break;
        }
        case wire::RoomEnvelope::kJoinLobby:
            out_.Clear();
            out_.mutable_lobby_joined();
            send(frameOf(out_));
            break;
        case wire::RoomEnvelope::kJoinRandomRoom: {
            if (!startJoin(wire::OperationFailed::JOIN_RANDOM)) break;
            protocol::Properties expected;
            const auto& op = in_.join_random_room();
            if (!protocol::decodeProperties(op.expected_properties(), expected) ||
                op.player_name().size() > kMaxPlayerNameLength) {
                // Nothing was sent to the directory on this path, so no answer would clear the
                // flag; left set, it would have later joins refused as if this one were still
                // under way.
                joining_ = false;
                fail(wire::OperationFailed::JOIN_RANDOM, protocol::kInvalidArgument, "malformed request");
                break;
            }
            core_->joinRandom(self(), std::move(expected), op.max_players(), op.player_name());
            break;
        }
        case wire::RoomEnvelope::kCreateRoom: {
            if (!startJoin(wire::OperationFailed::CREATE_ROOM)) break;
            const auto& op = in_.create_room();
            RoomSettings settings;
            if (!settingsFrom(op.options(), settings) || op.player_name().size() > kMaxPlayerNameLength) {
                joining_ = false;
                fail(wire::OperationFailed::CREATE_ROOM, protocol::kInvalidArgument, "malformed request");
                break;
            }
            core_->create(self(), op.room_name(), std::move(settings), op.player_name());
            break;
        }
        case wire::RoomEnvelope::kJoinRoom: {
            if (!startJoin(wire::OperationFailed::JOIN_ROOM)) break;
            const auto& op = in_.join_room();
            if (op.player_name().size() > kMaxPlayerNameLength) {
                joining_ = false;
                fail(wire::OperationFailed::JOIN_ROOM, protocol::kInvalidArgument, "malformed request");
                break;
            }
            core_->join(self(), op.room_name(), op.player_name());
            break;
        }
        case wire::RoomEnvelope::kJoinOrCreateRoom: {
            if (!startJoin(wire::OperationFailed::JOIN_OR_CREATE)) break;
            const auto& op = in_.join_or_create_room();
            RoomSettings settings;
            if (!settingsFrom(op.options(), settings) || op.player_name().size() > kMaxPlayerNameLength) {
                joining_ = false;
                fail(wire::OperationFailed::JOIN_OR_CREATE, protocol::kInvalidArgument, "malformed request");
                break;
            }
            core_->joinOrCreate(self(), op.room_name(), std::move(settings), op.player_name());
            break;
        }
        case wire::RoomEnvelope::kSetRoomProperties: {
            if (!room_) {
                fail(wire::OperationFailed::SET_PROPERTIES, protocol::kOperationNotAllowed, "not in a room");
                break;
            }
            protocol::Properties changes;
            if (!protocol::decodeProperties(in_.set_room_properties().properties(), changes)) {
                fail(wire::OperationFailed::SET_PROPERTIES, protocol::kInvalidArgument,
                     "malformed properties");
                break;
            }
            core_->setProperties(room_, std::move(changes));
            break;
        }
        case wire::RoomEnvelope::kLeaveRoom:
            leaveRoom();
            break;
        case wire::RoomEnvelope::kAuthenticate:
            serviceError(protocol::kUnknownOperation, "already authenticated", false);
            break;
        default:
            serviceError(protocol::kUnknownOperation, "unknown operation", false);
            break;
    }
}

// A refusal returns before authenticated_ is set. The version must match as a string, so a service
// set to 1.0 refuses a client that names 1.0.0.
void RoomSession::authenticate(const wire::Authenticate& auth) {
    const auto& config = core_->config;
    if (auth.app_id() != config.appId) return refuseAuth("unknown application id");
    if (auth.app_version() != config.gameVersion) {
        return refuseAuth("game version " + auth.app_version() + " is not served; this service runs " +
                          config.gameVersion);
    }
    auto credentials = checkCredentials(auth, config.verifyToken, config.appId);
    if (!credentials.ok()) return refuseAuth(credentials.refusal);
    authenticated_ = true;
    userId_ = std::move(credentials.player);
    out_.Clear();
    out_.mutable_auth_result()->set_ok(true);
    send(frameOf(out_));
}

// Claims the session's single join slot for the whole trip to the directory. enteredRoom,
// joinRefused or a caller that finds its request malformed gives it up again; without it, two
// quick join frames could place one session in two rooms. On false the client has already been
// told.
bool RoomSession::startJoin(Operation op) {
    if (room_ || joining_) {
        fail(op, protocol::kOperationNotAllowed, room_ ? "already in a room" : "another join is under way");
        return false;
    }
    joining_ = true;
    return true;
}

void RoomSession::raiseEvent() {
    if (!room_) {
        fail(wire::OperationFailed::RAISE_EVENT, protocol::kOperationNotAllowed, "not in a room");
        return;
    }
    auto* raise = in_.mutable_raise_event();
    if (raise->code() > protocol::kMaxGameEventCode) {
        fail(wire::OperationFailed::RAISE_EVENT, protocol::kInvalidArgument, "event codes are 0 to 199");
        return;
    }
    if (!protocol::validValue(raise->payload())) {
        fail(wire::OperationFailed::RAISE_EVENT, protocol::kInvalidArgument, "malformed payload");
        return;
    }
    out_.Clear();
    auto* event = out_.mutable_event();
    event->set_code(raise->code());
    // The sender is taken from the session, not from anything the client wrote in the request.
    event->set_sender(actor_);
    // Swapping avoids a copy of the payload and leaves an empty one in in_, so the request's
    // payload must not be read after this.
    event->mutable_payload()->Swap(raise->mutable_payload());
    out_.SerializeToString(&relayed_);
    room_->relay(actor_, relayed_);
}

void RoomSession::leaveRoom() {
    if (!room_) {
        fail(wire::OperationFailed::LEAVE_ROOM, protocol::kOperationNotAllowed, "not in a room");
        return;
    }
    // The session lets go of the room now, while the directory removes the actor later on its own
    // strand; the client may ask for another join straight away.
    core_->leave(std::move(room_), actor_, wire::PlayerLeft::LEFT);
    room_.reset();
    actor_ = 0;
}

// joining_ stays set until this handler runs on the session's strand, so no second join can slip
// in between the admission and room_ being set.
void RoomSession::enteredRoom(std::shared_ptr<Room> room, std::int32_t actor) {
    net::post(strand(), [self = self(), room = std::move(room), actor]() mutable {
        self->joining_ = false;
        // onClosed has already run and found no room_ to report, so the new place must go to
        // holdPlace here; otherwise the actor would stay in the room with no connection behind it.
        if (self->closed_) {
            // The connection ended while the directory admitted it.
            self->core_->holdPlace(std::move(room), actor, wire::PlayerLeft::DISCONNECTED);
            return;
        }
        self->room_ = std::move(room);
        self->actor_ = actor;
    });
}

// Clearing the flag and sending the refusal share one strand handler, so a client that retries on
// seeing the refusal does not find joining_ still set.
void RoomSession::joinRefused(Frame frame) {
    net::post(strand(), [self = self(), frame = std::move(frame)]() mutable {
        self->joining_ = false;
        self->send(std::move(frame));
    });
}

void RoomSession::onClosed(CloseCause cause) {
    // Set even without a room, because an admission may still be on its way; enteredRoom reads it.
    closed_ = true;
    if (room_) {
        const auto reason =
            cause == CloseCause::HeartbeatLost ? wire::PlayerLeft::TIMED_OUT : wire::PlayerLeft::DISCONNECTED;
        // A dropped connection keeps its place for a while; leaving on purpose goes through leaveRoom.
        core_->holdPlace(std::move(room_), actor_, reason);
        room_.reset();
    }
}

// The default window of 45 s gives 45000; the 32-bit result holds windows up to 4294967295 ms.
std::uint32_t RoomSession::rejoinWindowMs() const {
    return static_cast<std::uint32_t>(core_->config.photonDisconnectTimeout.count());
}

}  // namespace brimvale::server
