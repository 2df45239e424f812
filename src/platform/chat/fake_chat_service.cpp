/*
 * Plays both ends of the chat connection in memory. A client queues frames in its outbox_,
 * flushTransport() hands them one by one to the service's receive(), and answers go straight into
 * the inbox_ of the clients concerned, where nextFrame() reads them. The service keeps one
 * connections_ entry per attached client, and that entry, not the client, holds the login, status
 * and friends.
 */
#include "platform/chat/fake_chat_service.h"

#include <fmt/format.h>
#include <cassert>

#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"

namespace brimvale::platform {

FakeChatService::FakeChatService(std::string appId, std::string appVersion)
    : appId_(std::move(appId)), appVersion_(std::move(appVersion)) {}

FakeChatService::~FakeChatService() {
    for (auto& [client, c] : connections_) client->service_ = nullptr;
}

// Tokens are never removed, so the running number keeps them distinct: the first, for "anna", is
// "fake-chat-token-1-anna". Older tokens of a player stay valid.
std::string FakeChatService::issueToken(const std::string& playerId) {
    auto token = fmt::format("fake-chat-token-{}-{}", tokens_.size() + 1, playerId);
    tokens_[token] = playerId;
    return token;
}

ChatSettings FakeChatService::settingsFor(const std::string& playerId) {
    ChatSettings s;
    s.appId = appId_;
    s.appVersion = appVersion_;
    s.authValues.userId = playerId;
    // receive() looks for exactly these two keys, including the capital in "Token".
    s.authValues.addAuthParameter("username", playerId);
    s.authValues.addAuthParameter("Token", issueToken(playerId));
    // A day for both, so neither fires during a test; receive() leaves pings unanswered, so they
    // would not hold off the time-out.
    s.heartbeatInterval = std::chrono::hours(24);
    s.serverTimeout = std::chrono::hours(24);
    return s;
}

std::unique_ptr<FakeChatClient> FakeChatService::makeClient(ChatListener* listener) {
    return std::make_unique<FakeChatClient>(this, listener);
}

// Replaces any earlier entry, so a client that reconnects starts unauthenticated, with the default
// status and no friends.
void FakeChatService::attach(FakeChatClient* client) {
    connections_[client] = Connection{};
}

// Does nothing for a client without an entry, so a drop followed by the client's destruction tells
// the watchers once. The user id is copied first because erasing destroys the entry.
void FakeChatService::detach(FakeChatClient* client) {
    auto it = connections_.find(client);
    if (it == connections_.end()) return;
    const bool wasOnline = it->second.authenticated;
    const std::string userId = it->second.userId;
    connections_.erase(it);
    if (wasOnline) tellWatchers(userId, protocol::kStatusOffline);
}

// The inbox is left alone: the client still reads what was delivered, then its service() finds the
// transport closed.
void FakeChatService::dropConnection(FakeChatClient& client) {
    detach(&client);
    client.state_ = ChatClient::TransportState::Closed;
    client.closeReason_ = "connection dropped";
}

// Goes by authentication, not status, so an invisible user is found too. If a user has several
// connections, only the first in the map is returned.
FakeChatClient* FakeChatService::online(const std::string& userId) {
    for (auto& [client, c] : connections_) {
        if (c.authenticated && c.userId == userId) return client;
    }
    return nullptr;
}

void FakeChatService::deliver(FakeChatClient* client, const wire::ChatEnvelope& e) {
    std::string frame;
    e.SerializeToString(&frame);
    client->inbox_.push_back(std::move(frame));
}

void FakeChatService::tellWatchers(const std::string& userId, std::int32_t status) {
    wire::ChatEnvelope e;
    // Watchers see an invisible user as offline. Watching is one-way: only clients that added this
    // user are told.
    e.mutable_status_update()->set_user_id(userId);
    e.mutable_status_update()->set_status(status == protocol::kStatusInvisible ? protocol::kStatusOffline
                                                                               : status);
    for (auto& [client, c] : connections_) {
        if (c.authenticated && c.friends.count(userId) != 0) deliver(client, e);
    }
}

void FakeChatService::receive(FakeChatClient* client, const std::string& frame) {
    auto it = connections_.find(client);
    if (it == connections_.end()) return;
    auto& c = it->second;
    wire::ChatEnvelope e;
    const bool parsed = protocol::parseEnvelope(frame.data(), frame.size(), e);
    assert(parsed && "fake chat service: a client sent a malformed frame");
    if (!parsed) return;
    // The first frame must authenticate. Any other body yields empty auth values here and is
    // refused by the body check.
    if (!c.authenticated) {
        wire::ChatEnvelope answer;
        std::string username;
        std::string token;
        for (const auto& v : e.authenticate().auth_values()) {
            if (v.key() == "username") username = v.value();
            if (v.key() == "Token") token = v.value();
        }
        const auto known = tokens_.find(token);
        const bool ok = e.body_case() == wire::ChatEnvelope::kAuthenticate &&
                        e.authenticate().app_id() == appId_ &&
                        e.authenticate().app_version() == appVersion_ && known != tokens_.end() &&
                        known->second == username;
        answer.mutable_auth_result()->set_ok(ok);
        if (!ok) answer.mutable_auth_result()->set_reason("authentication refused");
        deliver(client, answer);
        // The refusal is already in the inbox, so the client reads it before noticing the close.
        // Erasing invalidates c, hence the immediate return.
        if (!ok) {
            connections_.erase(it);
            client->state_ = ChatClient::TransportState::Closed;
            return;
        }
        c.authenticated = true;
        c.userId = username;
        tellWatchers(username, c.status);
        return;
    }
    switch (e.body_case()) {
        case wire::ChatEnvelope::kSubscribe: {
            wire::ChatEnvelope answer;
            for (const auto& ch : e.subscribe().channels()) {
                answer.mutable_subscribed()->add_channels(ch);
                // Results match channels by position: "a" and "" give true and false. The
                // subscription itself is not stored.
                answer.mutable_subscribed()->add_results(!ch.empty());
            }
            deliver(client, answer);
            break;
        }
        case wire::ChatEnvelope::kSetStatus:
            if (e.set_status().status() < 0 || e.set_status().status() > protocol::kMaxChatStatus) break;
            c.status = e.set_status().status();
            tellWatchers(c.userId, c.status);
            break;
        case wire::ChatEnvelope::kAddFriends:
            for (const auto& id : e.add_friends().user_ids()) {
                // A repeated id is skipped, so the current status is sent only when the friend is
                // first added.
                if (!c.friends.insert(id).second) continue;
                if (auto* other = online(id)) {
                    const auto status = connections_[other].status;
                    if (status == protocol::kStatusInvisible || status == protocol::kStatusOffline) continue;
                    wire::ChatEnvelope answer;
                    answer.mutable_status_update()->set_user_id(id);
                    answer.mutable_status_update()->set_status(status);
                    deliver(client, answer);
                }
            }
            break;
        case wire::ChatEnvelope::kRemoveFriends:
            for (const auto& id : e.remove_friends().user_ids()) c.friends.erase(id);
            break;
        case wire::ChatEnvelope::kSendPrivate: {
            wire::ChatEnvelope answer;
            auto* pm = answer.mutable_private_message();
            pm->set_sender(c.userId);
            pm->set_message(e.send_private().message());
            // The name depends on direction: "anna" writing to "ben" gives "anna:ben", the reply
            // "ben:anna".
            pm->set_channel(c.userId + ":" + e.send_private().target());
            auto* target = online(e.send_private().target());
            // The sender gets its copy even when the target is away, and the second test keeps a
            // message to oneself from arriving twice. Nothing is stored for an absent target.
            if (target && target != client) deliver(target, answer);
            deliver(client, answer);
            break;
        }
        default:
            break;
    }
}

// connections_ is keyed by the client's address, so the entry must go before the client does.
FakeChatClient::~FakeChatClient() {
    if (service_) service_->detach(this);
}

// Opens at once, so the first service() after connect() can send the login, read the answer and
// reach Ready in one call. Clearing the queues drops frames left by a dropped connection.
void FakeChatClient::openTransport(const ChatSettings&) {
    inbox_.clear();
    outbox_.clear();
    if (!service_) {
        state_ = TransportState::Closed;
        return;
    }
    service_->attach(this);
    state_ = TransportState::Open;
}

void FakeChatClient::flushTransport() {
    // The state is tested for each frame because receive() closes the transport when it refuses a
    // login; later frames then stay queued.
    while (!outbox_.empty() && state_ == TransportState::Open && service_) {
        std::string frame = std::move(outbox_.front());
        outbox_.pop_front();
        service_->receive(this, frame);
    }
}

// Unread answers are discarded as well, unlike in dropConnection(). Frames still queued are lost
// unless flushTransport() ran before.
void FakeChatClient::closeTransport() {
    if (service_) service_->detach(this);
    state_ = TransportState::Closed;
    outbox_.clear();
    inbox_.clear();
}

bool FakeChatClient::nextFrame(std::string& frame) {
    if (inbox_.empty()) return false;
    frame = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
}

}  // namespace brimvale::platform
