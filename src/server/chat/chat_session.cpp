#include "server/chat/chat_session.h"

#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"
#include "server/chat/chat_service_core.h"

namespace brimvale::server {

ChatSession::ChatSession(Socket socket, std::shared_ptr<ChatServiceCore> core)
    : WsConnection(std::move(socket), core->ioc, core->config.limits), core_(std::move(core)) {}

std::shared_ptr<ChatSession> ChatSession::self() {
    return std::static_pointer_cast<ChatSession>(shared_from_this());
}

Frame ChatSession::frameOf(const wire::ChatEnvelope& envelope) {
    auto frame = std::make_shared<std::string>();
    envelope.SerializeToString(frame.get());
    return frame;
}

Frame ChatSession::rateLimitFrame() {
    wire::ChatEnvelope envelope;
    envelope.mutable_service_error()->set_code(protocol::kRateLimited);
    envelope.mutable_service_error()->set_message("rate limit exceeded");
    return frameOf(envelope);
}

void ChatSession::serviceError(std::int32_t code, const std::string& message, bool close) {
    out_.Clear();
    out_.mutable_service_error()->set_code(code);
    out_.mutable_service_error()->set_message(message);
    if (close) {
        sendThenClose(frameOf(out_), message);
    } else {
        send(frameOf(out_));
    }
}

void ChatSession::kick(const std::string& reason) {
    wire::ChatEnvelope envelope;
    envelope.mutable_service_error()->set_code(protocol::kReplacedByNewLogin);
    envelope.mutable_service_error()->set_message(reason);
    sendThenClose(frameOf(envelope), reason);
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
        return;
    }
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
    if (auth.app_id() != config.appId) return refuse("unknown application id");
    if (auth.app_version() != config.appVersion)
        return refuse("application version " + auth.app_version() + " is not served");
    std::string username;
    std::string token;
    for (const auto& v : auth.auth_values()) {
        if (v.key() == "username") username = v.value();
        if (v.key() == "Token") token = v.value();
    }
    if (username.empty() || token.empty())
        return refuse("authentication values \"username\" and \"Token\" needed");
    if (!auth.user_id().empty() && auth.user_id() != username) return refuse("user id differs from username");
    const auto player = config.verifyToken ? config.verifyToken(token, config.tokenAppId) : std::nullopt;
    if (!player) return refuse("invalid or expired token");
    if (*player != username) return refuse("token was issued to another player");
    authenticated_ = true;
    userId_ = username;
    out_.Clear();
    out_.mutable_auth_result()->set_ok(true);
    core_->online(self(), frameOf(out_));
}

void ChatSession::refuse(const std::string& reason) {
    out_.Clear();
    out_.mutable_auth_result()->set_ok(false);
    out_.mutable_auth_result()->set_reason(reason);
    sendThenClose(frameOf(out_), reason);
}

void ChatSession::onClosed(CloseCause) {
    if (authenticated_) core_->offline(self(), userId_);
    std::lock_guard lock(core_->sessionsMutex);
    core_->sessions.erase(this);
}

}  // namespace brimvale::server
