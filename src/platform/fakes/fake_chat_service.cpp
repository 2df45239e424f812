/*
 * Runs the chat rules on one table, connections_, which maps each client's transport to its login,
 * status and friend ids. An entry is made on attach, its first frame must log it in, and from then
 * on receive() switches on the kind of frame and answers through deliver(). Status changes go
 * through tellWatchers(), which searches the whole table for connections that list the user, so a
 * friendship is held on the watcher's side alone. An entry goes on detach, on a forced drop or on
 * a refused login.
 */
#include "platform/fakes/fake_chat_service.h"

#include <fmt/format.h>
#include <cassert>

#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"

namespace brimvale::platform {

FakeChatService::FakeChatService(std::string appId, std::string appVersion)
    : tokens_("fake-chat-token", std::move(appId), std::move(appVersion)) {}

std::string FakeChatService::issueToken(const std::string& playerId) {
    return tokens_.issue(playerId);
}

ChatSettings FakeChatService::settingsFor(const std::string& playerId) {
    ChatSettings s;
    s.appId = tokens_.appId();
    s.appVersion = tokens_.appVersion();
    s.authValues = tokens_.authValuesFor(playerId);
    // A day for both keeps heartbeats and timeouts out of tests, whose frames may lie far apart in
    // real time.
    s.heartbeatInterval = std::chrono::hours(24);
    s.serverTimeout = std::chrono::hours(24);
    return s;
}

std::unique_ptr<FakeChatClient> FakeChatService::makeClient(ChatListener* listener, SessionClock clock) {
    return std::make_unique<FakeChatClient>(this, listener, std::move(clock));
}

// Attaching again replaces the old entry, so a reconnecting client must log in again and starts
// with status 2 and no friends.
void FakeChatService::attach(LoopbackTransport& client) {
    connections_[&client] = Connection{};
}

void FakeChatService::detach(LoopbackTransport& client) {
    auto it = connections_.find(&client);
    if (it == connections_.end()) return;
    const bool wasOnline = it->second.authenticated;
    const std::string userId = it->second.userId;
    // Erasing destroys the entry, so the login flag and the id are copied out first. A connection
    // that never logged in goes without an update.
    connections_.erase(it);
    if (wasOnline) tellWatchers(userId, protocol::kStatusOffline);
}

void FakeChatService::dropConnection(FakeChatClient& client) {
    detach(client.loopback());
    client.loopback().drop("connection dropped");
}

LoopbackTransport* FakeChatService::online(const std::string& userId) {
    for (auto& [client, c] : connections_) {
        if (c.authenticated && c.userId == userId) return client;
    }
    return nullptr;
}

void FakeChatService::deliver(LoopbackTransport* client, const wire::ChatEnvelope& e) {
    client->deliver(e.SerializeAsString());
}

void FakeChatService::tellWatchers(const std::string& userId, std::int32_t status) {
    wire::ChatEnvelope e;
    e.mutable_status_update()->set_user_id(userId);
    // Watchers see invisible as offline, while the user's own entry keeps the real status.
    e.mutable_status_update()->set_status(status == protocol::kStatusInvisible ? protocol::kStatusOffline
                                                                               : status);
    for (auto& [client, c] : connections_) {
        if (c.authenticated && c.friends.count(userId) != 0) deliver(client, e);
    }
}

void FakeChatService::receive(LoopbackTransport& connection, const std::string& frame) {
    auto* client = &connection;
    auto it = connections_.find(client);
    if (it == connections_.end()) return;
    auto& c = it->second;
    wire::ChatEnvelope e;
    const bool parsed = protocol::parseEnvelope(frame.data(), frame.size(), e);
    assert(parsed && "fake chat service: a client sent a malformed frame");
    if (!parsed) return;
    if (!c.authenticated) {
        wire::ChatEnvelope answer;
        std::string userId;
        // An empty refusal means the token was accepted and userId can be used. Any other kind of
        // first frame is refused.
        const auto refusal = e.body_case() == wire::ChatEnvelope::kAuthenticate
                                 ? tokens_.refusal(e.authenticate(), userId)
                                 : std::string("authenticate first");
        const bool ok = refusal.empty();
        answer.mutable_auth_result()->set_ok(ok);
        if (!ok) answer.mutable_auth_result()->set_reason(refusal);
        deliver(client, answer);
        if (!ok) {
            // The refusal is delivered before the connection drops, so the client can learn the
            // reason. Erasing the entry ends c, so nothing after this may use it.
            connections_.erase(it);
            client->drop(refusal);
            return;
        }
        c.authenticated = true;
        c.userId = userId;
        tellWatchers(userId, c.status);
        return;
    }
    switch (e.body_case()) {
        case wire::ChatEnvelope::kSubscribe: {
            wire::ChatEnvelope answer;
            for (const auto& ch : e.subscribe().channels()) {
                answer.mutable_subscribed()->add_channels(ch);
                answer.mutable_subscribed()->add_results(!ch.empty());
            }
            deliver(client, answer);
            break;
        }
        case wire::ChatEnvelope::kSetStatus:
            // A status out of range is ignored without an answer and the old one stays.
            if (e.set_status().status() < 0 || e.set_status().status() > protocol::kMaxChatStatus) break;
            c.status = e.set_status().status();
            tellWatchers(c.userId, c.status);
            break;
        case wire::ChatEnvelope::kAddFriends:
            for (const auto& id : e.add_friends().user_ids()) {
                // An id already in the set is skipped, so adding a friend twice reports the
                // current status once.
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
            // The channel is named from the sender's side: "p1" writing to "p2" gives "p1:p2", and
            // the reply comes on "p2:p1".
            pm->set_channel(c.userId + ":" + e.send_private().target());
            auto* target = online(e.send_private().target());
            // A message to oneself arrives once, as the sender's copy. When the target is not
            // online, only that copy is sent and nothing is stored for later.
            if (target && target != client) deliver(target, answer);
            deliver(client, answer);
            break;
        }
        case wire::ChatEnvelope::kPing: {
            wire::ChatEnvelope answer;
            answer.mutable_pong();
            deliver(client, answer);
            break;
        }
        default:
            break;
    }
}

}  // namespace brimvale::platform
