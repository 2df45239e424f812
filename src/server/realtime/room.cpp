/*
 * Keeps the members of one room and queues the frames each of them receives. Joins, relays and
 * departures run under mutex_ and send while holding it, so the members see them in one order. A
 * member's session pointer decides its path: with one, relay and broadcast send to it; without
 * one, keepFor stores the bytes. holdPlace takes the pointer away and reclaim sets a new one and
 * replays the stored frames, while admit and remove add and drop the whole entry.
 */
#include "server/realtime/room.h"

#include <algorithm>

#include "protocol/match_events.h"
#include "protocol/wire_codec.h"
#include "server/realtime/match_witness.h"
#include "server/realtime/room_session.h"
#include "server/tokens/crypto.h"

namespace brimvale::server {

// The counter is borrowed, not owned, so it must stay alive for as long as the room relays.
Room::Room(std::string name, std::atomic<std::uint64_t>* relayed)
    : name_(std::move(name)), instanceId_(crypto::toHex(crypto::randomBytes(12))), relayed_(relayed) {}

// A member that is away is still in members_, so its id is listed too.
std::vector<std::string> Room::memberIds() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    for (const auto& m : members_) ids.push_back(m.userId);
    return ids;
}

protocol::Properties Room::properties() const {
    std::lock_guard lock(mutex_);
    return properties_;
}

void Room::noteProperties(protocol::Properties properties) {
    std::lock_guard lock(mutex_);
    // table_ follows "tbl" only when the value is an int32; a missing key or another type leaves
    // the last number in place.
    if (auto t = properties.find("tbl"); t != properties.end()) {
        if (const auto* n = std::get_if<std::int32_t>(&t->second))
            table_.store(*n, std::memory_order_relaxed);
    }
    properties_ = std::move(properties);
}

// The caller must hold mutex_. Given settings belong to a fresh admission and supply everything.
// Null means a returning member: limits and flags then come from settings_, but properties from
// properties_, because settings_ is a snapshot of the last admission and noteProperties updates
// only properties_.
void Room::fillJoined(wire::RoomJoined* joined, std::int32_t actor, const RoomSettings* settings) const {
    const RoomSettings& s = settings ? *settings : settings_;
    joined->set_room_name(name_);
    joined->set_actor(actor);
    for (const auto& m : members_) {
        auto* p = joined->add_players();
        p->set_actor(m.actor);
        p->set_name(m.name);
        p->set_user_id(m.userId);
    }
    protocol::encodeProperties(settings ? s.properties : properties_, joined->mutable_properties());
    joined->set_max_players(s.maxPlayers);
    joined->set_is_visible(s.isVisible);
    joined->set_is_open(s.isOpen);
}

void Room::admit(std::shared_ptr<RoomSession> session, std::int32_t actor, std::string playerName,
                 std::string userId, RoomSettings settings, bool created) {
    std::lock_guard lock(mutex_);
    // Added before the joined frame is filled, so the newcomer finds itself in its own player
    // list.
    members_.push_back(Member{actor, session, playerName, userId, 0, {}, 0, false});
    properties_ = settings.properties;
    settings_ = settings;

    // The newcomer's frames are queued under the lock, so that no event of another member reaches it
    // before "room joined".
    wire::RoomEnvelope envelope;
    if (created) {
        envelope.mutable_room_created()->set_room_name(name_);
        session->send(RoomSession::frameOf(envelope));
    }
    auto* joined = envelope.mutable_room_joined();
    fillJoined(joined, actor, &settings);
    joined->set_rejoin_window_ms(session->rejoinWindowMs());
    // The session learns its room before the client can answer the joined frame: its strand runs the
    // posted entry before the read of anything the client sends next.
    session->enteredRoom(shared_from_this(), actor);
    session->send(RoomSession::frameOf(envelope));

    auto* entered = envelope.mutable_player_entered()->mutable_player();
    entered->set_actor(actor);
    entered->set_name(playerName);
    entered->set_user_id(userId);
    const Frame enteredFrame = RoomSession::frameOf(envelope);
    for (const auto& m : members_) {
        // Nothing is stored here for a member that is away: the joined frame it gets on its return
        // lists the players as they are then.
        if (m.actor != actor && m.session) m.session->send(enteredFrame);
    }
}

void Room::remove(std::int32_t actor, wire::PlayerLeft::Reason reason) {
    std::shared_ptr<RoomSession> leaver;  // let go of after the lock
    std::lock_guard lock(mutex_);
    auto it =
        std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.actor == actor; });
    if (it == members_.end()) return;
    // Moved out before the erase, which could otherwise destroy the session under mutex_, and
    // still needed for the "room left" frame below. It is empty for a member that was away.
    leaver = std::move(it->session);
    members_.erase(it);
    wire::RoomEnvelope envelope;
    auto* left = envelope.mutable_player_left();
    left->set_actor(actor);
    left->set_reason(reason);
    const Frame leftFrame = RoomSession::frameOf(envelope);
    for (const auto& m : members_)
        if (m.session) m.session->send(leftFrame);
    if (reason == wire::PlayerLeft::LEFT && leaver) {
        envelope.mutable_room_left();
        leaver->send(RoomSession::frameOf(envelope));
    }
}

void Room::keepFor(Member& m, std::string_view frame) {
    if (m.missedTooMuch) return;
    // The limit is 4 << 20 = 4194304 bytes, and a total that lands exactly on it is still kept.
    // With 4194300 bytes stored, a frame of 4 fits, while one of 5 drops the whole backlog, since
    // a replay must have no gaps.
    if (m.missedBytes + frame.size() > kMaxMissedBytes) {
        // Past this the member could not be given the match as it stands; its place ends with its
        // window.
        m.missedTooMuch = true;
        m.missed.clear();
        m.missed.shrink_to_fit();
        m.missedBytes = 0;
        return;
    }
    m.missed.emplace_back(frame);
    m.missedBytes += frame.size();
}

void Room::relay(std::int32_t sender, std::string_view message) {
    // Counts connected receivers, not events: with four members, one of them the sender and one
    // away, a relay adds 2.
    std::uint64_t count = 0;
    {
        std::lock_guard lock(mutex_);
        for (auto& m : members_) {
            if (m.actor == sender) continue;
            if (m.session) {
                m.session->send(message);
                ++count;
            } else {
                keepFor(m, message);
            }
        }
    }
    relayed_->fetch_add(count, std::memory_order_relaxed);
    // Called with mutex_ released, because the witness's callback leads to endMatchAgainst, which
    // takes the same non-recursive lock. The witness gets its own copy since the view belongs to
    // the caller.
    if (witness_) witness_->observe(sender, std::string(message), table_.load(std::memory_order_relaxed));
}

void Room::attachWitness(std::shared_ptr<MatchWitness> witness) {
    witness_ = std::move(witness);
}

void Room::endMatchAgainst(std::int32_t cheater) {
    auto eventFrame = [](protocol::MatchEvent code, std::int32_t sender) {
        wire::RoomEnvelope envelope;
        auto* event = envelope.mutable_event();
        event->set_code(static_cast<std::uint32_t>(code));
        event->set_sender(sender);
        protocol::encodeValue(protocol::PayloadValue{}, event->mutable_payload());
        std::string out;
        protocol::serializeEnvelope(envelope, out);
        return out;
    };
    std::lock_guard lock(mutex_);
    std::int32_t other = 0;
    for (const auto& m : members_)
        if (m.actor != cheater) other = m.actor;
    const std::string toOthers = eventFrame(protocol::MatchEvent::ShooterLost, cheater);
    const std::string toCheater = eventFrame(protocol::MatchEvent::ShooterWon, other);
    for (const auto& m : members_) m.session->send(m.actor == cheater ? toCheater : toOthers);
}

void Room::broadcast(const Frame& frame) {
    std::lock_guard lock(mutex_);
    for (auto& m : members_) {
        if (m.session)
            m.session->send(frame);
        else
            keepFor(m, std::string_view(frame->data(), frame->size()));
    }
}

std::uint64_t Room::holdPlace(std::int32_t actor, std::uint32_t windowMs) {
    std::shared_ptr<RoomSession> gone;  // let go of after the lock
    std::lock_guard lock(mutex_);
    auto it =
        std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.actor == actor; });
    if (it == members_.end() || !it->session) return 0;
    const bool someoneWaits = std::any_of(members_.begin(), members_.end(),
                                          [&](const Member& m) { return m.actor != actor && m.session; });
    // Returning before anything changes leaves the member as it was, and the service turns the 0
    // into an ordinary leave. In a room of two, the first to drop is kept; if the second drops
    // meanwhile, it is not.
    if (!someoneWaits) return 0;
    gone = std::move(it->session);
    it->awayGeneration = nextAwayGeneration_++;
    it->missed.clear();
    it->missedBytes = 0;
    it->missedTooMuch = false;
    wire::RoomEnvelope envelope;
    auto* away = envelope.mutable_player_away();
    away->set_actor(actor);
    away->set_window_ms(windowMs);
    const Frame awayFrame = RoomSession::frameOf(envelope);
    for (const auto& m : members_)
        if (m.session) m.session->send(awayFrame);
    return it->awayGeneration;
}

bool Room::stillAway(std::int32_t actor, std::uint64_t generation) const {
    std::lock_guard lock(mutex_);
    // Take a member that dropped with generation 1, came back and dropped again with generation 2:
    // the timer of the first absence asks with 1, gets false and leaves the second absence alone.
    for (const auto& m : members_)
        if (m.actor == actor) return !m.session && m.awayGeneration == generation;
    return false;
}

std::int32_t Room::reclaim(const std::shared_ptr<RoomSession>& session, const std::string& userId,
                           std::uint32_t windowMs) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) {
        return !m.session && !userId.empty() && m.userId == userId;
    });
    // A place whose backlog was dropped is refused, so the join goes on as an ordinary one while
    // the old place waits for its window to end.
    if (it == members_.end() || it->missedTooMuch) return 0;
    it->session = session;
    it->awayGeneration = 0;
    const std::int32_t actor = it->actor;
    wire::RoomEnvelope envelope;
    auto* joined = envelope.mutable_room_joined();
    fillJoined(joined, actor, nullptr);
    joined->set_rejoin_window_ms(windowMs);
    joined->set_rejoined(true);
    session->enteredRoom(shared_from_this(), actor);
    session->send(RoomSession::frameOf(envelope));
    // What it missed, in the order the others were sent it, before anything relayed from now on.
    for (auto& frame : it->missed) session->send(std::string_view(frame));
    it->missed.clear();
    it->missed.shrink_to_fit();
    it->missedBytes = 0;
    envelope.Clear();
    envelope.mutable_player_back()->set_actor(actor);
    const Frame backFrame = RoomSession::frameOf(envelope);
    for (const auto& m : members_)
        if (m.session && m.actor != actor) m.session->send(backFrame);
    return actor;
}

}  // namespace brimvale::server
