/*
 * Tracks who is connected to chat and passes status changes and private messages between the
 * sessions. Each public operation of ChatServiceCore posts its work to one strand, and only there
 * are users_ and watchers_ touched, so they need no lock. watchers_ is the reverse of the friends
 * lists: it maps a user id to those who listed it, and every change to a friends list must be
 * mirrored there. ChatService ties the core to the listener that makes a ChatSession for each
 * connection.
 */
#include "server/chat/chat_service.h"

#include <boost/asio/post.hpp>

#include "protocol/room_rules.h"
#include "server/chat/chat_service_core.h"
#include "server/chat/chat_session.h"

namespace brimvale::server {

namespace net = boost::asio;

ChatServiceCore::ChatServiceCore(net::io_context& context, ChatServiceConfig cfg)
    : ioc(context), config(std::move(cfg)), strand(net::make_strand(context)) {}

// Null when this session has been replaced by a newer login or is already gone, so work it queued
// earlier has no effect. Call it on the strand, and don't keep the pointer beyond the handler,
// since offline() erases the entry.
ChatServiceCore::User* ChatServiceCore::userOf(const ChatSession* session) {
    auto it = users_.find(session->userId());
    if (it == users_.end() || it->second.session.get() != session) return nullptr;
    return &it->second;
}

std::int32_t ChatServiceCore::visibleStatus(std::int32_t status) {
    return status == protocol::kStatusInvisible ? protocol::kStatusOffline : status;
}

Frame ChatServiceCore::statusFrame(const std::string& userId, std::int32_t status) {
    wire::ChatEnvelope envelope;
    envelope.mutable_status_update()->set_user_id(userId);
    envelope.mutable_status_update()->set_status(status);
    return ChatSession::frameOf(envelope);
}

// Sends the status as given, so callers must pass it through visibleStatus() first when it may be
// invisible. The frame is built once and sent to each connected watcher.
void ChatServiceCore::tellWatchers(const std::string& userId, std::int32_t status) {
    auto it = watchers_.find(userId);
    if (it == watchers_.end()) return;
    const Frame frame = statusFrame(userId, status);
    for (const auto& watcher : it->second) {
        auto user = users_.find(watcher);
        if (user != users_.end()) user->second.session->send(frame);
    }
}

void ChatServiceCore::online(std::shared_ptr<ChatSession> session, Frame authOk) {
    net::post(strand, [self = shared_from_this(), session = std::move(session), authOk = std::move(authOk)] {
        // Creates the entry at a first login; a user who is still connected keeps the entry and
        // only the session in it is replaced.
        auto& user = self->users_[session->userId()];
        if (user.session) {
            // One connection per user: the newer login wins, and the older one is told why it ends.
            user.session->kick("signed in from another connection");
            for (const auto& f : user.friends) {
                auto w = self->watchers_.find(f);
                if (w != self->watchers_.end()) w->second.erase(session->userId());
            }
            // The new connection starts with no friends or channels and has to send its own lists.
            user.friends.clear();
            user.channels.clear();
        }
        user.session = session;
        user.status = protocol::kStatusOnline;
        // Sent in the same handler that registers the session, so no status or message from
        // another handler on the strand can come before it.
        session->send(authOk);
        self->tellWatchers(session->userId(), user.status);
    });
}

void ChatServiceCore::offline(std::shared_ptr<ChatSession> session, std::string userId) {
    net::post(strand, [self = shared_from_this(), session = std::move(session), userId = std::move(userId)] {
        auto it = self->users_.find(userId);
        // After a kick the entry belongs to the newer session; without the comparison, the older
        // one's late goodbye would log out the newer one.
        if (it == self->users_.end() || it->second.session != session) return;
        for (const auto& f : it->second.friends) {
            auto w = self->watchers_.find(f);
            if (w == self->watchers_.end()) continue;
            w->second.erase(userId);
            if (w->second.empty()) self->watchers_.erase(w);
        }
        // Only this user's own watching is undone. The set under its own id stays, because others
        // still list this user and must hear of the next login. userId is the handler's own copy
        // and outlives the erased entry.
        self->users_.erase(it);
        self->tellWatchers(userId, protocol::kStatusOffline);
    });
}

void ChatServiceCore::setStatus(std::shared_ptr<ChatSession> session, std::int32_t status) {
    net::post(strand, [self = shared_from_this(), session = std::move(session), status] {
        auto* user = self->userOf(session.get());
        if (!user) return;
        // The real status is stored and the visible one is sent: an invisible user looks offline
        // to watchers, and addFriends() hides it in the same way later.
        user->status = status;
        self->tellWatchers(session->userId(), visibleStatus(status));
    });
}

void ChatServiceCore::addFriends(std::shared_ptr<ChatSession> session, std::vector<std::string> ids) {
    net::post(strand, [self = shared_from_this(), session = std::move(session), ids = std::move(ids)] {
        auto* user = self->userOf(session.get());
        if (!user) return;
        for (const auto& id : ids) {
            // Ids over the limit are dropped without an answer to the client.
            if (id.empty() || user->friends.size() >= self->config.maxFriends) continue;
            // A repeated id stops here, so it brings no second status frame.
            if (!user->friends.insert(id).second) continue;
            // Done even when that user is not connected, or does not exist; this entry is what
            // makes a later login reach the watcher.
            self->watchers_[id].insert(session->userId());
            auto online = self->users_.find(id);
            if (online != self->users_.end()) {
                const auto status = visibleStatus(online->second.status);
                // No frame is sent for a friend who is offline or invisible, so the two look alike
                // to the client.
                if (status != protocol::kStatusOffline) user->session->send(statusFrame(id, status));
            }
        }
    });
}

void ChatServiceCore::removeFriends(std::shared_ptr<ChatSession> session, std::vector<std::string> ids) {
    net::post(strand, [self = shared_from_this(), session = std::move(session), ids = std::move(ids)] {
        auto* user = self->userOf(session.get());
        if (!user) return;
        for (const auto& id : ids) {
            if (user->friends.erase(id) == 0) continue;
            auto w = self->watchers_.find(id);
            if (w == self->watchers_.end()) continue;
            w->second.erase(session->userId());
            // Empty sets are removed so that watchers_ does not keep a key for every id ever
            // listed.
            if (w->second.empty()) self->watchers_.erase(w);
        }
    });
}

void ChatServiceCore::subscribe(std::shared_ptr<ChatSession> session, std::vector<std::string> channels) {
    net::post(strand,
              [self = shared_from_this(), session = std::move(session), channels = std::move(channels)] {
                  auto* user = self->userOf(session.get());
                  if (!user) return;
                  wire::ChatEnvelope envelope;
                  auto* subscribed = envelope.mutable_subscribed();
                  for (const auto& c : channels) {
                      const bool ok = !c.empty() && user->channels.size() < 64;
                      if (ok) user->channels.insert(c);
                      // Names and results are added in pairs, in the order asked. With room left,
                      // "a", "", "b" is answered true, false, true.
                      subscribed->add_channels(c);
                      subscribed->add_results(ok);
                  }
                  user->session->send(ChatSession::frameOf(envelope));
              });
}

void ChatServiceCore::sendPrivate(std::shared_ptr<ChatSession> session, std::string target,
                                  std::string message) {
    net::post(strand, [self = shared_from_this(), session = std::move(session), target = std::move(target),
                       message = std::move(message)] {
        auto* user = self->userOf(session.get());
        if (!user) return;
        wire::ChatEnvelope envelope;
        auto* pm = envelope.mutable_private_message();
        pm->set_sender(session->userId());
        pm->set_message(message);
        // The channel is named from the sender's side, and both ends get the same frame: u1
        // writing to u2 gives "u1:u2".
        pm->set_channel(session->userId() + ":" + target);
        const Frame frame = ChatSession::frameOf(envelope);
        auto recipient = self->users_.find(target);
        // Someone writing to themselves is left out here and gets only the copy below.
        if (recipient != self->users_.end() && recipient->second.session != session) {
            recipient->second.session->send(frame);
        }
        // The sender gets this copy even when the target is not connected; the message is not kept
        // for later delivery, so the copy is no proof of receipt.
        user->session->send(frame);
    });
}

// The factory copies core_ while connections_ is being built, so core_ must be declared before
// connections_ in the class.
ChatService::ChatService(net::io_context& ioc, ChatServiceConfig config)
    : core_(std::make_shared<ChatServiceCore>(ioc, std::move(config))),
      connections_(ioc, [core = core_](WsConnection::Socket socket) -> std::shared_ptr<WsConnection> {
          return std::make_shared<ChatSession>(std::move(socket), core);
      }) {}

ChatService::~ChatService() {
    // Runs even if the owner has already called stop(), so stopping the connections must work
    // twice.
    stop();
}

bool ChatService::listen(const net::ip::tcp::endpoint& endpoint, std::string* error) {
    return connections_.listen(endpoint, error);
}

unsigned short ChatService::port() const {
    return connections_.port();
}

void ChatService::accept(WsConnection::Socket socket) {
    connections_.accept(std::move(socket));
}

void ChatService::accept(UpgradedStream stream, WsConnection::Request request) {
    connections_.accept(std::move(stream), std::move(request));
}

void ChatService::stop() {
    // Handlers already posted to the strand hold their own reference to the core and can still run
    // after this.
    connections_.stop();
}

}  // namespace brimvale::server
