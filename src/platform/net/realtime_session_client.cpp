/*
 * Turns client calls into RoomEnvelope frames, and incoming frames into local room state and
 * listener callbacks. Requests go out through session_ and are answered during service(): the
 * session hands each frame to onFrame(), and handleEnvelope() updates the lobby, room and player
 * fields before it notifies, so listeners read the new state from the getters. If the connection
 * drops in a room whose place the service keeps, the room state stays, raised game events wait in
 * outbox_, and service() retries until the place is back or the window ends. Outgoing messages
 * share the one out_ envelope, which must be cleared before each use.
 */
#include "platform/net/realtime_session_client.h"

#include <spdlog/spdlog.h>
#include <algorithm>

#include "platform/net/authenticate_message.h"
#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"

namespace brimvale::platform {

namespace {

// Expects a freshly cleared message, since the lobby keys are appended to a repeated field. Only
// the names of the lobby properties go there, without values.
void fillOptions(const RoomOptions& options, wire::RoomOptions* out) {
    out->set_max_players(options.maxPlayers);
    out->set_is_visible(options.isVisible);
    out->set_is_open(options.isOpen);
    protocol::encodeProperties(options.customRoomProperties, out->mutable_custom_properties());
    for (const auto& key : options.customRoomPropertiesForLobby) out->add_lobby_properties(key);
}

// The local flag comes from comparing actor numbers, so localActor_ must already be up to date
// when a player list is converted.
Player playerOf(const wire::Player& p, std::int32_t localActor) {
    return Player{p.actor(), p.name(), p.user_id(), p.actor() == localActor};
}

// How often a lost connection is tried again, and the most that events raised meanwhile may take.
constexpr std::chrono::milliseconds kRejoinRetry{1000};
// 4 x 1,048,576 = 4,194,304 bytes of serialized frames.
constexpr std::size_t kMaxOutboxBytes = 4u << 20;

// Drops that the kept place is for; a client that ends the connection itself, stayed in the
// background past its time-out or was refused is gone for good.
bool worthRejoining(DisconnectCause cause) {
    return cause == DisconnectCause::DisconnectByServer || cause == DisconnectCause::ServerTimeout ||
           cause == DisconnectCause::ExceptionOnConnect;
}

}  // namespace

// session_ keeps references to the transport and to this object, so transport_ has to stay
// declared before it: members are built in that order and destroyed in reverse. The session and
// this class read the same clock; where it is empty, this class falls back to Clock::now().
RealtimeSessionClient::RealtimeSessionClient(std::unique_ptr<ClientTransport> transport, SessionClock clock)
    : transport_(std::move(transport)), session_("realtime", *transport_, *this, clock), clock_(clock) {}

RealtimeSessionClient::~RealtimeSessionClient() = default;

// Reaches the listeners that were registered when the pass began; one added during the pass waits
// for the next notification.
template <typename F>
void RealtimeSessionClient::notify(F&& f) {
    // A copy, so that a listener may add or remove listeners from its callback.
    const auto listeners = listeners_;
    for (auto* l : listeners) {
        // An earlier callback may have removed this listener, and its owner may have destroyed it,
        // so the live list is asked before the pointer is used.
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
    }
}

bool RealtimeSessionClient::connect(const RealtimeSettings& settings) {
    // Giving up first ends any try under way, which would make the session refuse this connect,
    // and reports onDisconnected for the old room before the new connection starts.
    if (rejoining_) giveUpRejoin();
    // A refusal leaves the lobby and room state untouched, because the existing connection still
    // relies on it.
    if (!session_.connect(sessionSettingsOf(settings))) return false;
    inLobby_ = false;
    clearRoom();
    return true;
}

// The session runs first: a drop it finds calls startRejoin(), which makes the first step due at
// once, so the first reconnection try falls in the same pass.
void RealtimeSessionClient::service() {
    session_.service();
    if (rejoining_) stepRejoin();
}

// Serializes before handing over, so the caller can reuse out_ as soon as this returns. Nothing
// here checks that the session is ready; callers do that first.
void RealtimeSessionClient::send(const wire::RoomEnvelope& envelope) {
    std::string frame;
    envelope.SerializeToString(&frame);
    session_.send(std::move(frame));
}

bool RealtimeSessionClient::joinLobby() {
    if (!session_.ready("joinLobby")) return false;
    out_.Clear();
    out_.mutable_join_lobby();
    send(out_);
    return true;
}

// True means only that the request was handed to the session. The outcome arrives later as
// onJoinedRoom or onJoinRandomFailed, and joinPending_ records that it is awaited; without the
// flag, handleEnvelope() would drop the answer as unasked.
bool RealtimeSessionClient::joinRandomRoom(const Properties& expectedProperties,
                                           std::uint32_t expectedMaxPlayers) {
    if (!session_.ready("joinRandomRoom")) return false;
    out_.Clear();
    auto* op = out_.mutable_join_random_room();
    protocol::encodeProperties(expectedProperties, op->mutable_expected_properties());
    op->set_max_players(expectedMaxPlayers);
    op->set_player_name(playerName_);
    joinPending_ = true;
    send(out_);
    return true;
}

// A room-created answer only notifies. The client counts as in the room once a room-joined message
// arrives and fills the room fields.
bool RealtimeSessionClient::createRoom(const std::string& roomName, const RoomOptions& options) {
    if (!session_.ready("createRoom")) return false;
    out_.Clear();
    auto* op = out_.mutable_create_room();
    op->set_room_name(roomName);
    fillOptions(options, op->mutable_options());
    op->set_player_name(playerName_);
    joinPending_ = true;
    send(out_);
    return true;
}

bool RealtimeSessionClient::joinRoom(const std::string& roomName) {
    if (!session_.ready("joinRoom")) return false;
    out_.Clear();
    auto* op = out_.mutable_join_room();
    op->set_room_name(roomName);
    op->set_player_name(playerName_);
    joinPending_ = true;
    send(out_);
    return true;
}

// A failure of this operation is reported through onJoinRoomFailed, the same callback that
// joinRoom() uses.
bool RealtimeSessionClient::joinOrCreateRoom(const std::string& roomName, const RoomOptions& options) {
    if (!session_.ready("joinOrCreateRoom")) return false;
    out_.Clear();
    auto* op = out_.mutable_join_or_create_room();
    op->set_room_name(roomName);
    fillOptions(options, op->mutable_options());
    op->set_player_name(playerName_);
    joinPending_ = true;
    send(out_);
    return true;
}

// Sends the change without touching roomProperties_; the local copy changes when a
// properties-changed message arrives from the service.
bool RealtimeSessionClient::setRoomProperties(const Properties& properties) {
    if (!session_.ready("setRoomProperties")) return false;
    if (!inRoom()) {
        spdlog::warn("realtime: setRoomProperties refused, the client is not in a room");
        return false;
    }
    out_.Clear();
    protocol::encodeProperties(properties, out_.mutable_set_room_properties()->mutable_properties());
    send(out_);
    return true;
}

// During a rejoin inRoom() is still true, and game events are queued even when the session is
// already authenticated, because the place is not back until the service says so. At other times
// the event goes straight to the session. Codes above the game range are refused in both
// situations.
bool RealtimeSessionClient::raiseEvent(std::uint8_t code, const PayloadValue& payload,
                                       const RaiseEventOptions&) {
    if (rejoining_ && inRoom() && code <= protocol::kMaxGameEventCode) {
        // Kept, in order, for the place this client is taking back.
        out_.Clear();
        auto* op = out_.mutable_raise_event();
        op->set_code(code);
        protocol::encodeValue(payload, op->mutable_payload());
        std::string frame = out_.SerializeAsString();
        // The size is tested before storing, so a refused event leaves the queue as it was. With
        // 4,194,000 bytes waiting, a 304-byte frame still fits and a 305-byte one is dropped; a
        // smaller event raised later can still get in.
        if (outboxBytes_ + frame.size() > kMaxOutboxBytes) {
            spdlog::warn("realtime: event {} dropped, too much waits for the reconnection", code);
            return false;
        }
        outboxBytes_ += frame.size();
        outbox_.push_back(std::move(frame));
        return true;
    }
    if (!inRoom() || !session_.isReady()) {
        spdlog::warn("realtime: raiseEvent {} refused, the client is not in a room", code);
        return false;
    }
    if (code > protocol::kMaxGameEventCode) {
        spdlog::warn("realtime: raiseEvent refused, event code {} is the service's own (games use 0 to 199)",
                     code);
        return false;
    }
    out_.Clear();
    auto* op = out_.mutable_raise_event();
    op->set_code(code);
    protocol::encodeValue(payload, op->mutable_payload());
    send(out_);
    return true;
}

bool RealtimeSessionClient::leaveRoom() {
    if (!session_.ready("leaveRoom")) return false;
    if (!inRoom()) {
        spdlog::warn("realtime: leaveRoom refused, the client is not in a room");
        return false;
    }
    // From here inRoom() is false, so incoming room events are ignored and a drop starts no
    // rejoin, while the room name and player list stay until the service confirms.
    leaving_ = true;
    out_.Clear();
    out_.mutable_leave_room();
    send(out_);
    return true;
}

void RealtimeSessionClient::disconnect() {
    // An abandoned rejoin is reported with the cause of the original drop, not as a disconnect by
    // the client.
    if (rejoining_) {
        giveUpRejoin();
        return;
    }
    // Ending the connection on purpose is leaving: the room keeps no place for this client.
    if (inRoom() && session_.isReady()) {
        out_.Clear();
        out_.mutable_leave_room();
        send(out_);
    }
    // The session flushes before it closes, so the leave message queued above is handed on first.
    // It then calls onSessionEnded(), which clears the room and notifies.
    session_.disconnect();
}

// The session asks for this once the transport is open, on a first connection and on a rejoin try
// alike. The frame is returned, not sent, because the session sends it and notes the time.
std::string RealtimeSessionClient::authenticateFrame(const SessionSettings& settings) {
    out_.Clear();
    fillAuthenticate(out_.mutable_authenticate(), settings);
    return out_.SerializeAsString();
}

std::string RealtimeSessionClient::pingFrame() {
    out_.Clear();
    out_.mutable_ping();
    return out_.SerializeAsString();
}

std::string RealtimeSessionClient::keepInBackgroundFrame(std::chrono::milliseconds time) {
    out_.Clear();
    out_.mutable_keep_in_background()->set_milliseconds(static_cast<std::uint32_t>(time.count()));
    return out_.SerializeAsString();
}

void RealtimeSessionClient::onFrame(const std::string& frame) {
    // A frame that does not parse is skipped and the connection stays up. in_ is overwritten by
    // the next frame, so no reference into it may be kept after this one is handled.
    if (!protocol::parseEnvelope(frame.data(), frame.size(), in_)) {
        spdlog::warn("realtime: malformed frame from the service ignored");
        return;
    }
    handleEnvelope(in_);
}

void RealtimeSessionClient::handleEnvelope(const wire::RoomEnvelope& e) {
    switch (e.body_case()) {
        case wire::RoomEnvelope::kAuthResult:
            if (e.auth_result().ok()) {
                // Marked ready first, because a joinLobby() or joinRoom() called from
                // onConnectedToMaster would otherwise be refused.
                session_.authenticated();
                // Listeners do not hear of the new connection during a rejoin; they get
                // onReconnected once the room is back.
                if (rejoining_) {
                    sendRejoin();
                    break;
                }
                notify([](RealtimeListener& l) { l.onConnectedToMaster(); });
            } else {
                // Only sets a flag. When the transport closes, the flag turns that end into
                // CustomAuthenticationFailed, which also stops a rejoin.
                session_.refused();
                const auto reason = e.auth_result().reason();
                spdlog::warn("realtime: authentication refused: {}", reason);
                notify([&](RealtimeListener& l) { l.onCustomAuthenticationFailed(reason); });
            }
            break;
        case wire::RoomEnvelope::kLobbyJoined:
            inLobby_ = true;
            notify([](RealtimeListener& l) { l.onJoinedLobby(); });
            break;
        case wire::RoomEnvelope::kRoomCreated:
            if (!joinPending_) break;  // not an answer to anything this client asked
            // joinPending_ stays set, since the room-joined message still needs it to be accepted.
            notify([](RealtimeListener& l) { l.onCreatedRoom(); });
            break;
        case wire::RoomEnvelope::kRoomJoined: {
            const auto& j = e.room_joined();
            if (rejoining_ && j.rejoined() && j.room_name() == roomName_) {
                // The place is back: the players as they are now, then what was raised meanwhile.
                rejoining_ = false;
                players_.clear();
                localActor_ = j.actor();
                for (const auto& p : j.players()) players_.push_back(playerOf(p, localActor_));
                // The waiting events go out before onReconnected. Those a listener raises from
                // that callback are sent directly, as rejoining_ is already false, and so come
                // after them.
                for (auto& frame : outbox_) session_.send(std::move(frame));
                outbox_.clear();
                outboxBytes_ = 0;
                session_.flush();
                spdlog::info("realtime: back in room {}", roomName_);
                notify([](RealtimeListener& l) { l.onReconnected(); });
                break;
            }
            if (!joinPending_ || j.rejoined()) {
                spdlog::warn("realtime: room {} joined without a request; ignored", j.room_name());
                break;
            }
            joinPending_ = false;
            // Has to come before the assignments below, because it resets the very fields they
            // fill, the rejoin window among them.
            clearRoom();
            rejoinWindowMs_ = j.rejoin_window_ms();
            inRoom_ = true;
            inLobby_ = false;
            roomName_ = j.room_name();
            localActor_ = j.actor();
            roomMaxPlayers_ = j.max_players();
            // If decoding fails the map is emptied, so no partial set is shown, and the join still
            // counts.
            if (!protocol::decodeProperties(j.properties(), roomProperties_)) roomProperties_.clear();
            for (const auto& p : j.players()) players_.push_back(playerOf(p, localActor_));
            notify([](RealtimeListener& l) { l.onJoinedRoom(); });
            break;
        }
        case wire::RoomEnvelope::kOperationFailed: {
            const auto& f = e.operation_failed();
            const auto code = f.code();
            const auto message = f.message();
            const auto op = f.operation();
            if (op == wire::OperationFailed::JOIN_RANDOM || op == wire::OperationFailed::CREATE_ROOM ||
                op == wire::OperationFailed::JOIN_ROOM || op == wire::OperationFailed::JOIN_OR_CREATE) {
                // An answer that belongs to no open request or rejoin is dropped. Other operations
                // skip this test and are only logged below.
                if (!joinPending_ && !rejoining_) break;
                joinPending_ = false;
            }
            switch (op) {
                case wire::OperationFailed::JOIN_RANDOM:
                    notify([&](RealtimeListener& l) { l.onJoinRandomFailed(code, message); });
                    break;
                case wire::OperationFailed::CREATE_ROOM:
                    notify([&](RealtimeListener& l) { l.onCreateRoomFailed(code, message); });
                    break;
                case wire::OperationFailed::JOIN_ROOM:
                    // A refused rejoin is not reported as a failed join. If the service refuses at
                    // 2,300 ms, the next try is due at 3,300 ms, over the same connection if it is
                    // still ready; the deadline in stepRejoin() still applies.
                    if (rejoining_) {
                        // A room that is gone kept nothing; a full one may not have seen the old
                        // connection go yet, and is asked again at the next try.
                        if (code == protocol::kGameDoesNotExist)
                            giveUpRejoin();
                        else
                            nextRejoinStep_ = (clock_ ? clock_() : Clock::now()) + kRejoinRetry;
                        break;
                    }
                    notify([&](RealtimeListener& l) { l.onJoinRoomFailed(code, message); });
                    break;
                case wire::OperationFailed::JOIN_OR_CREATE:
                    notify([&](RealtimeListener& l) { l.onJoinRoomFailed(code, message); });
                    break;
                default:
                    spdlog::warn("realtime: operation refused by the service: {} ({})", message, code);
                    break;
            }
            break;
        }
        case wire::RoomEnvelope::kPlayerEntered: {
            if (!inRoom()) break;
            const Player p = playerOf(e.player_entered().player(), localActor_);
            // This client and players already listed are skipped, so a repeated message neither
            // adds a second entry nor notifies.
            if (p.isLocal || otherPlayer(p.actorNumber) != nullptr) break;
            players_.push_back(p);
            notify([&](RealtimeListener& l) { l.onPlayerEnteredRoom(p); });
            break;
        }
        case wire::RoomEnvelope::kPlayerLeft: {
            if (!inRoom()) break;
            const auto actor = e.player_left().actor();
            // Only another player of this room leaves it; this client leaves by "room left".
            auto it = std::find_if(players_.begin(), players_.end(),
                                   [&](const Player& p) { return p.actorNumber == actor && !p.isLocal; });
            if (it == players_.end()) break;
            // Copied first, because erase() invalidates the iterator and the listeners still need
            // the player.
            const Player p = *it;
            players_.erase(it);
            notify([&](RealtimeListener& l) { l.onPlayerLeftRoom(p); });
            break;
        }
        case wire::RoomEnvelope::kPropertiesChanged: {
            if (!inRoom()) break;
            Properties changed;
            if (!protocol::decodeProperties(e.properties_changed().properties(), changed)) break;
            for (const auto& [key, value] : changed) {
                // An empty value stands for a removed key. It is erased here but stays in
                // `changed`, so listeners can tell which keys went.
                if (std::holds_alternative<std::monostate>(value)) {
                    roomProperties_.erase(key);
                } else {
                    roomProperties_.insert_or_assign(key, value);
                }
            }
            notify([&](RealtimeListener& l) { l.onRoomPropertiesUpdate(changed); });
            break;
        }
        case wire::RoomEnvelope::kEvent: {
            if (!inRoom()) break;
            const auto& ev = e.event();
            // This also turns away events that carry this client's own actor number, since
            // otherPlayer() skips the local player.
            if (otherPlayer(ev.sender()) == nullptr) {
                spdlog::warn("realtime: event {} from actor {}, not another player of this room, ignored",
                             ev.code(), ev.sender());
                break;
            }
            // The range is tested before the narrowing below: 256 cast to eight bits would become
            // 0, which is a valid game code.
            if (ev.code() > protocol::kMaxGameEventCode || !protocol::decodeValue(ev.payload(), payload_)) {
                spdlog::warn("realtime: malformed event from the service ignored");
                break;
            }
            const auto code = static_cast<std::uint8_t>(ev.code());
            // The copy keeps a handler alive while it runs, even if it removes itself; the id
            // lookup skips handlers that an earlier one removed.
            const auto handlers = handlers_;
            for (const auto& [id, handler] : handlers) {
                const bool stillThere = std::any_of(handlers_.begin(), handlers_.end(),
                                                    [id = id](const auto& h) { return h.first == id; });
                if (stillThere) handler(code, payload_, ev.sender());
            }
            break;
        }
        case wire::RoomEnvelope::kPlayerAway:
            // A player who is away stays in players_, so the player count does not change.
            if (inRoom()) notifyPlayer(e.player_away().actor(), &RealtimeListener::onPlayerAway);
            break;
        case wire::RoomEnvelope::kPlayerBack:
            if (inRoom()) notifyPlayer(e.player_back().actor(), &RealtimeListener::onPlayerBack);
            break;
        case wire::RoomEnvelope::kRoomLeft:
            // Tests inRoom_ and not inRoom(), which is already false after leaveRoom() and would
            // swallow the confirmation.
            if (!inRoom_) break;
            clearRoom();
            notify([](RealtimeListener& l) { l.onLeftRoom(); });
            break;
        case wire::RoomEnvelope::kServiceError:
            spdlog::warn("realtime: the service reports: {}", e.service_error().message());
            break;
        case wire::RoomEnvelope::kPong:
        default:
            break;
    }
}

// Leaves inLobby_, rejoining_ and the outbox alone; code that ends a connection resets those
// itself.
void RealtimeSessionClient::clearRoom() {
    inRoom_ = false;
    joinPending_ = false;
    rejoinWindowMs_ = 0;
    leaving_ = false;
    roomName_.clear();
    roomProperties_.clear();
    roomMaxPlayers_ = 0;
    players_.clear();
    localActor_ = 0;
}

void RealtimeSessionClient::onSessionEnded(DisconnectCause cause) {
    if (endingQuietly_) return;
    if (rejoining_) {
        // One try did not get through; the next comes from service() until the window ends.
        if (cause == DisconnectCause::CustomAuthenticationFailed) giveUpRejoin();
        return;
    }
    // inRoom() is false once leaveRoom() was sent, so a drop while leaving is a plain disconnect.
    // A window of zero means there is no place to take back.
    if (inRoom() && rejoinWindowMs_ > 0 && worthRejoining(cause)) {
        startRejoin(cause);
        return;
    }
    inLobby_ = false;
    clearRoom();
    notify([cause](RealtimeListener& l) { l.onDisconnected(cause); });
}

// Keeps the room fields, so the getters go on describing the room while the connection is down.
// The settings are copied for the new connections that stepRejoin() opens.
void RealtimeSessionClient::startRejoin(DisconnectCause cause) {
    const auto t = clock_ ? clock_() : Clock::now();
    rejoining_ = true;
    dropCause_ = cause;
    rejoinSettings_ = session_.settings();
    rejoinDeadline_ = t + std::chrono::milliseconds(rejoinWindowMs_);
    nextRejoinStep_ = t;
    spdlog::info("realtime: connection lost in room {}; reconnecting for {} ms", roomName_, rejoinWindowMs_);
    notify([](RealtimeListener& l) { l.onReconnecting(); });
}

// Runs on each service() while rejoining. With a window of 2,500 ms and steady polling, steps fall
// at about 0, 1,000 and 2,000 ms after the drop, and the call at 2,500 ms gives up.
void RealtimeSessionClient::stepRejoin() {
    const auto t = clock_ ? clock_() : Clock::now();
    if (t >= rejoinDeadline_) {
        giveUpRejoin();
        return;
    }
    if (t < nextRejoinStep_) return;
    nextRejoinStep_ = t + kRejoinRetry;
    // A try that is still connecting or authenticating is left to go on. A ready session has asked
    // for the room without getting it back yet, so it asks again.
    if (!session_.isRunning()) {
        session_.connect(rejoinSettings_);
    } else if (session_.isReady()) {
        sendRejoin();
    }
}

// joinPending_ is not set here, so that a room-joined answer without the rejoined flag is not
// taken for a new room on its account.
void RealtimeSessionClient::sendRejoin() {
    out_.Clear();
    auto* op = out_.mutable_join_room();
    op->set_room_name(roomName_);
    op->set_player_name(playerName_);
    send(out_);
    session_.flush();
}

// State is reset before listeners are told, so one of them may call connect() from onDisconnected.
// The log line comes first because clearRoom() empties the room name.
void RealtimeSessionClient::giveUpRejoin() {
    spdlog::warn("realtime: the place in room {} could not be taken back", roomName_);
    rejoining_ = false;
    outbox_.clear();
    outboxBytes_ = 0;
    inLobby_ = false;
    clearRoom();
    // A try under way ends without a report of its own: the drop is what is reported.
    endingQuietly_ = true;
    session_.disconnect();
    endingQuietly_ = false;
    const DisconnectCause cause = dropCause_;
    notify([cause](RealtimeListener& l) { l.onDisconnected(cause); });
}

// The pointer leads into players_ and holds only until that list changes.
const Player* RealtimeSessionClient::otherPlayer(std::int32_t actor) const {
    for (const auto& p : players_)
        if (p.actorNumber == actor && !p.isLocal) return &p;
    return nullptr;
}

void RealtimeSessionClient::notifyPlayer(std::int32_t actor, void (RealtimeListener::*what)(const Player&)) {
    const Player* found = otherPlayer(actor);
    if (found == nullptr) return;
    // A callback that calls disconnect() empties players_, so listeners are given a copy.
    const Player p = *found;
    notify([&](RealtimeListener& l) { (l.*what)(p); });
}

std::vector<Player> RealtimeSessionClient::otherPlayers() const {
    std::vector<Player> others;
    for (const auto& p : players_) {
        if (!p.isLocal) others.push_back(p);
    }
    return others;
}

// Listeners are not owned: a pointer must not be null and must be removed before its object is
// destroyed. Adding one twice has no effect, so it is not notified twice.
void RealtimeSessionClient::addListener(RealtimeListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void RealtimeSessionClient::removeListener(RealtimeListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Ids count up from 1 and are not handed out again after a removal, so an old id does not hit a
// newer handler.
EventHandlerId RealtimeSessionClient::addEventHandler(EventHandler handler) {
    const auto id = nextHandlerId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void RealtimeSessionClient::removeEventHandler(EventHandlerId id) {
    handlers_.erase(
        std::remove_if(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; }),
        handlers_.end());
}

}  // namespace brimvale::platform
