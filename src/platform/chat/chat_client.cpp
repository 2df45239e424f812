/*
 * Runs the chat connection as a state machine: connect() enters Connecting, service() moves on to
 * Authenticating once the transport opens, and an accepted answer makes it Ready. Requests are
 * refused until then; afterwards each fills the shared envelope out_ and goes through send(),
 * which hands the frame to the transport and restarts the heartbeat clock. service() parses
 * incoming frames into in_, and handle() turns them into listener calls. Every way of ending the
 * connection goes through lost().
 */
#include "platform/chat/chat_client.h"

#include <spdlog/spdlog.h>

#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"

namespace brimvale::platform {

// True means only that connecting has begun; a transport that fails to open is reported by a later
// service() through onDisconnected.
bool ChatClient::connect(const ChatSettings& settings) {
    if (state_ != State::Disconnected) {
        spdlog::warn("chat: connect ignored, the client is already connected");
        return false;
    }
    settings_ = settings;
    state_ = State::Connecting;
    // Both clocks restart here, so times left from an earlier connection cannot cut this one
    // short.
    lastSent_ = lastReceived_ = Clock::now();
    openTransport(settings_);
    return true;
}

bool ChatClient::ready(const char* operation) const {
    if (state_ == State::Ready) return true;
    spdlog::warn("chat: {} refused, the client is not connected", operation);
    return false;
}

void ChatClient::send(const wire::ChatEnvelope& envelope) {
    std::string frame;
    envelope.SerializeToString(&frame);
    transmit(std::move(frame));
    lastSent_ = Clock::now();
}

bool ChatClient::subscribe(const std::vector<std::string>& channels) {
    if (!ready("subscribe")) return false;
    // out_ is reused: without Clear(), subscribing to "a" and then to "b" would send "a" again
    // along with "b".
    out_.Clear();
    for (const auto& c : channels) out_.mutable_subscribe()->add_channels(c);
    send(out_);
    return true;
}

bool ChatClient::setOnlineStatus(std::int32_t status) {
    if (!ready("setOnlineStatus")) return false;
    if (status < 0 || status > protocol::kMaxChatStatus) {
        spdlog::warn("chat: setOnlineStatus refused, status {} is not 0 to 6", status);
        return false;
    }
    out_.Clear();
    out_.mutable_set_status()->set_status(status);
    send(out_);
    return true;
}

bool ChatClient::addFriends(const std::vector<std::string>& userIds) {
    if (!ready("addFriends")) return false;
    out_.Clear();
    for (const auto& id : userIds) out_.mutable_add_friends()->add_user_ids(id);
    send(out_);
    return true;
}

bool ChatClient::removeFriends(const std::vector<std::string>& userIds) {
    if (!ready("removeFriends")) return false;
    out_.Clear();
    for (const auto& id : userIds) out_.mutable_remove_friends()->add_user_ids(id);
    send(out_);
    return true;
}

bool ChatClient::sendPrivateMessage(const std::string& target, const std::string& message) {
    if (!ready("sendPrivateMessage")) return false;
    out_.Clear();
    out_.mutable_send_private()->set_target(target);
    out_.mutable_send_private()->set_message(message);
    send(out_);
    return true;
}

// Flushes first so that queued requests can still go out. onDisconnected runs inside this call,
// not from a later service().
void ChatClient::disconnect() {
    if (state_ == State::Disconnected) return;
    flushTransport();
    closeTransport();
    lost();
}

void ChatClient::service() {
    if (state_ == State::Disconnected) return;
    // Any send restarts this clock: with a 2000 ms interval, a message sent 500 ms ago holds the
    // ping back for another 1500 ms.
    if (state_ == State::Ready && Clock::now() - lastSent_ >= settings_.heartbeatInterval) {
        out_.Clear();
        out_.mutable_ping();
        send(out_);
    }
    pollTransport();
    if (state_ == State::Connecting && transportState() == TransportState::Open) {
        state_ = State::Authenticating;
        out_.Clear();
        fillAuthenticate(out_.mutable_authenticate(), settings_.appId, settings_.appVersion,
                         settings_.authValues);
        send(out_);
        flushTransport();
    }
    std::string frame;
    // The state is checked again before each frame because a listener called by handle() may
    // disconnect.
    while (state_ != State::Disconnected && nextFrame(frame)) {
        lastReceived_ = Clock::now();
        if (!protocol::parseEnvelope(frame.data(), frame.size(), in_)) {
            spdlog::warn("chat: malformed frame from the service ignored");
            continue;
        }
        handle(in_);
    }
    if (state_ == State::Disconnected) return;
    // Checked after the frames are read, so those that came before the close, such as a refused
    // authentication, are still handled.
    if (transportState() == TransportState::Closed) {
        spdlog::info("chat: disconnected: {}", transportCloseReason());
        lost();
        return;
    }
    // The silence must exceed the limit: at exactly 15000 ms the default keeps the connection.
    // Before the first frame, time counts from connect().
    if (state_ != State::Connecting && Clock::now() - lastReceived_ > settings_.serverTimeout) {
        closeTransport();
        lost();
    }
}

void ChatClient::handle(const wire::ChatEnvelope& e) {
    switch (e.body_case()) {
        case wire::ChatEnvelope::kAuthResult:
            if (e.auth_result().ok()) {
                state_ = State::Ready;
                if (listener_) listener_->onConnected();
            } else {
                // The state stays Authenticating, so requests remain refused until the transport
                // closes or the time-out ends the connection.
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
            const auto& m = e.private_message();
            if (listener_) listener_->onPrivateMessage(m.sender(), m.message(), m.channel());
            break;
        }
        case wire::ChatEnvelope::kServiceError:
            spdlog::warn("chat: the service reports: {}", e.service_error().message());
            break;
        default:
            break;
    }
}

// The state changes before the listener is told, so onDisconnected may call connect(), which
// accepts only a disconnected client.
void ChatClient::lost() {
    state_ = State::Disconnected;
    if (listener_) listener_->onDisconnected();
}

}  // namespace brimvale::platform
