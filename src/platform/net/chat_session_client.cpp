/*
 * Speaks the chat protocol as protobuf envelopes on top of session_, which is handed the transport
 * and this object for its callbacks. Each command asks session_.ready first, builds its envelope
 * in out_ and passes the serialised bytes to the session. Incoming frames are parsed into in_ and
 * dispatched to the listener, which may be null. out_ is shared by the commands and the frame
 * builders, so each of them clears it before filling it.
 */
#include "platform/net/chat_session_client.h"

#include <spdlog/spdlog.h>

#include "platform/net/authenticate_message.h"
#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"

namespace brimvale::platform {

// The listener is a plain pointer that is not owned here, so it must outlive the client or be
// null. session_ is built from *transport_, so transport_ has to be declared before it in the
// class: members are initialised in declaration order, whatever this list says.
ChatSessionClient::ChatSessionClient(ChatListener* listener, std::unique_ptr<ClientTransport> transport,
                                     SessionClock clock)
    : listener_(listener),
      transport_(std::move(transport)),
      session_("chat", *transport_, *this, std::move(clock)) {}

ChatSessionClient::~ChatSessionClient() = default;

bool ChatSessionClient::connect(const ChatSettings& settings) {
    return session_.connect(sessionSettingsOf(settings));
}

// The envelope is serialised before this returns, so out_ may be reused straight away.
void ChatSessionClient::send(const wire::ChatEnvelope& envelope) {
    std::string frame;
    envelope.SerializeToString(&frame);
    session_.send(std::move(frame));
}

// True means the request was handed to the session, not that the service accepted it; the outcome
// arrives later through onSubscribed.
bool ChatSessionClient::subscribe(const std::vector<std::string>& channels) {
    if (!session_.ready("subscribe")) return false;
    out_.Clear();
    for (const auto& c : channels) out_.mutable_subscribe()->add_channels(c);
    send(out_);
    return true;
}

bool ChatSessionClient::setOnlineStatus(std::int32_t status) {
    if (!session_.ready("setOnlineStatus")) return false;
    // Both ends are allowed: 0 and kMaxChatStatus pass, -1 is refused. The log text spells out the
    // upper bound, so it must change along with the constant.
    if (status < 0 || status > protocol::kMaxChatStatus) {
        spdlog::warn("chat: setOnlineStatus refused, status {} is not 0 to 6", status);
        return false;
    }
    out_.Clear();
    out_.mutable_set_status()->set_status(status);
    send(out_);
    return true;
}

bool ChatSessionClient::addFriends(const std::vector<std::string>& userIds) {
    if (!session_.ready("addFriends")) return false;
    out_.Clear();
    for (const auto& id : userIds) out_.mutable_add_friends()->add_user_ids(id);
    send(out_);
    return true;
}

bool ChatSessionClient::removeFriends(const std::vector<std::string>& userIds) {
    if (!session_.ready("removeFriends")) return false;
    out_.Clear();
    for (const auto& id : userIds) out_.mutable_remove_friends()->add_user_ids(id);
    send(out_);
    return true;
}

bool ChatSessionClient::sendPrivateMessage(const std::string& target, const std::string& message) {
    if (!session_.ready("sendPrivateMessage")) return false;
    out_.Clear();
    // Both calls reach the same submessage: the first creates it and the second returns it again,
    // so target and message travel together.
    out_.mutable_send_private()->set_target(target);
    out_.mutable_send_private()->set_message(message);
    send(out_);
    return true;
}

// Returns the bytes instead of sending them, and does not ask session_.ready, because
// authentication comes before the session is usable for commands.
std::string ChatSessionClient::authenticateFrame(const SessionSettings& settings) {
    out_.Clear();
    fillAuthenticate(out_.mutable_authenticate(), settings);
    return out_.SerializeAsString();
}

std::string ChatSessionClient::pingFrame() {
    out_.Clear();
    // Calling the accessor is what marks ping as present; without it the envelope would serialise
    // to an empty string.
    out_.mutable_ping();
    return out_.SerializeAsString();
}

std::string ChatSessionClient::keepInBackgroundFrame(std::chrono::milliseconds) {
    return {};  // the chat service has no such request: a paused client just goes quiet
}

void ChatSessionClient::onFrame(const std::string& frame) {
    // A frame that does not parse is dropped without ending the session, and handle never sees the
    // half-read in_.
    if (!protocol::parseEnvelope(frame.data(), frame.size(), in_)) {
        spdlog::warn("chat: malformed frame from the service ignored");
        return;
    }
    handle(in_);
}

void ChatSessionClient::handle(const wire::ChatEnvelope& e) {
    switch (e.body_case()) {
        case wire::ChatEnvelope::kAuthResult:
            if (e.auth_result().ok()) {
                // The session is told before the listener, so a listener that calls subscribe from
                // onConnected meets a session that already knows it is authenticated.
                session_.authenticated();
                if (listener_) listener_->onConnected();
            } else {
                // The listener hears nothing from this branch; its onDisconnected comes only by
                // way of onSessionEnded.
                session_.refused();
                spdlog::warn("chat: authentication refused: {}", e.auth_result().reason());
            }
            break;
        case wire::ChatEnvelope::kSubscribed: {
            const auto& s = e.subscribed();
            std::vector<std::string> channels(s.channels().begin(), s.channels().end());
            std::vector<bool> results(s.results().begin(), s.results().end());
            if (listener_) listener_->onSubscribed(channels, results);
            break;
        }
        case wire::ChatEnvelope::kStatusUpdate:
            if (listener_) listener_->onStatusUpdate(e.status_update().user_id(), e.status_update().status());
            break;
        case wire::ChatEnvelope::kPrivateMessage: {
            // The strings belong to in_, which the next frame overwrites.
            const auto& m = e.private_message();
            if (listener_) listener_->onPrivateMessage(m.sender(), m.message(), m.channel());
            break;
        }
        // Errors reported by the service are only logged: the session goes on and the listener is
        // not told.
        case wire::ChatEnvelope::kServiceError:
            spdlog::warn("chat: the service reports: {}", e.service_error().message());
            break;
        // Envelopes with no body, or with a kind not listed above, are ignored silently.
        default:
            break;
    }
}

// The cause is not passed on; the listener learns only that the session is over.
void ChatSessionClient::onSessionEnded(DisconnectCause) {
    if (listener_) listener_->onDisconnected();
}

}  // namespace brimvale::platform
