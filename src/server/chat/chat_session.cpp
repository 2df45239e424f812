/*
 * Turns the frames of one client connection into operations on the shared chat state. onFrame()
 * parses each frame into in_, and until a login has succeeded it accepts nothing but an
 * authenticate message. Later operations are checked here and passed to core_ together with a
 * shared pointer to this session, because the core works through them on its own strand. Closing
 * the connection takes an authenticated user offline again.
 */
#include "server/chat/chat_session.h"

#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"
#include "server/chat/chat_service_core.h"

namespace brimvale::server {

// The base class is initialised before core_, so core is still set when its ioc and limits are
// read, and the move comes last.
ChatSession::ChatSession(Socket socket, std::shared_ptr<ChatServiceCore> core)
    : WsSession(std::move(socket), core->ioc, core->config.limits), core_(std::move(core)) {}

// Needs a shared_ptr that already owns the session, so it cannot be used in the constructor.
std::shared_ptr<ChatSession> ChatSession::self() {
    return std::static_pointer_cast<ChatSession>(shared_from_this());
}

void ChatSession::kick(const std::string& reason) {
    sendThenClose(serviceErrorFrame(protocol::kReplacedByNewLogin, reason), reason);
}

void ChatSession::onFrame(const char* data, std::size_t size) {
    if (!protocol::parseEnvelope(data, size, in_)) {
        serviceError(protocol::kMalformedMessage, "malformed message", true);
        return;
    }
    if (!authenticated_) {
        if (in_.body_case() == wire::ChatEnvelope::kAuthenticate) {
            authenticate(in_.authenticate());
        } else {
            serviceError(protocol::kNotAuthenticated, "authenticate first", true);
        }
        // Returns after a successful login too, so the authenticate frame never reaches the
        // switch. A second one does, and ends in the default case.
        return;
    }
    // Copies the ids out, since the next frame is parsed into the same in_ while the core may
    // still have this list queued.
    auto ids = [](const wire::ChatFriends& f) {
        return std::vector<std::string>(f.user_ids().begin(), f.user_ids().end());
    };
    switch (in_.body_case()) {
        case wire::ChatEnvelope::kSubscribe:
            core_->subscribe(self(), {in_.subscribe().channels().begin(), in_.subscribe().channels().end()});
            break;
        case wire::ChatEnvelope::kSetStatus: {
            const auto status = in_.set_status().status();
            if (status < 0 || status > protocol::kMaxChatStatus) {
                serviceError(protocol::kUnknownOperation, "status numbers are 0 to 6", false);
                break;
            }
            core_->setStatus(self(), status);
            break;
        }
        case wire::ChatEnvelope::kAddFriends:
            core_->addFriends(self(), ids(in_.add_friends()));
            break;
        case wire::ChatEnvelope::kRemoveFriends:
            core_->removeFriends(self(), ids(in_.remove_friends()));
            break;
        case wire::ChatEnvelope::kSendPrivate: {
            auto* op = in_.mutable_send_private();
            // The size is in bytes, not characters. A message exactly at the limit passes, and so
            // does an empty one.
            if (op->target().empty() || op->message().size() > core_->config.maxMessageLength) {
                serviceError(protocol::kUnknownOperation,
                             "private message needs a target and at most 4096 bytes", false);
                break;
            }
            core_->sendPrivate(self(), std::move(*op->mutable_target()), std::move(*op->mutable_message()));
            break;
        }
        case wire::ChatEnvelope::kPing: {
            const auto t = in_.ping().client_time_ms();
            out_.Clear();
            out_.mutable_pong()->set_client_time_ms(t);
            send(frameOf(out_));
            break;
        }
        default:
            serviceError(protocol::kUnknownOperation, "unknown operation", false);
            break;
    }
}

void ChatSession::authenticate(const wire::Authenticate& auth) {
    const auto& config = core_->config;
    if (auth.app_id() != config.appId) return refuseAuth("unknown application id");
    if (auth.app_version() != config.appVersion)
        return refuseAuth("application version " + auth.app_version() + " is not served");
    auto credentials = checkCredentials(auth, config.verifyToken, config.tokenAppId);
    if (!credentials.ok()) return refuseAuth(credentials.refusal);
    // Both members are set before online(), because the core may read userId() from its own
    // strand. The success frame goes along instead of being sent here, which leaves its order
    // relative to the registration to the core.
    authenticated_ = true;
    userId_ = std::move(credentials.player);
    out_.Clear();
    out_.mutable_auth_result()->set_ok(true);
    core_->online(self(), frameOf(out_));
}

void ChatSession::onClosed(CloseCause) {
    // A connection that never authenticated was never registered, so it has nothing to undo.
    if (authenticated_) core_->offline(self(), userId_);
}

}  // namespace brimvale::server
