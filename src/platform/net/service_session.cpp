/*
 * Runs one connection to a service as a state machine: connect() opens the transport, service()
 * sends the authentication once it is open, authenticated() makes the session ready, and end()
 * returns it to disconnected. Frame contents are left to the SessionProtocol, which builds and
 * interprets them. service() has to be called regularly, since heartbeats, received frames, closes
 * and the server time-out are handled there.
 */
#include "platform/net/service_session.h"

#include <spdlog/spdlog.h>

namespace brimvale::platform {

namespace {
// A background time-out this short or shorter means "no time-out".
constexpr float kBackgroundTimeoutOff = 0.1f;
}  // namespace

// The transport and the protocol are not owned and must outlive the session.
ServiceSession::ServiceSession(std::string name, ClientTransport& transport, SessionProtocol& protocol,
                               SessionClock clock)
    : name_(std::move(name)), transport_(transport), protocol_(protocol), clock_(std::move(clock)) {}

bool ServiceSession::connect(SessionSettings settings) {
    if (state_ != State::Disconnected) {
        spdlog::warn("{}: connect ignored, the client is already connected", name_);
        return false;
    }
    settings_ = std::move(settings);
    state_ = State::Connecting;
    // A flag left from an earlier refusal would make the next ordinary close look like a failed
    // authentication.
    authRefused_ = false;
    lastReceived_ = lastSent_ = now();
    transport_.open(settings_.host, settings_.port, settings_.path);
    return true;
}

bool ServiceSession::ready(const char* operation) const {
    if (state_ == State::Ready) return true;
    spdlog::warn("{}: {} refused, the client is not connected to the service", name_, operation);
    return false;
}

// Does not look at the state, so callers check it first. Each send also puts off the next regular
// heartbeat.
void ServiceSession::send(std::string frame) {
    transport_.send(std::move(frame));
    lastSent_ = now();
}

void ServiceSession::flush() {
    if (state_ != State::Disconnected) transport_.flush();
}

void ServiceSession::disconnect() {
    if (state_ == State::Disconnected) return;
    transport_.flush();
    transport_.close();
    end(DisconnectCause::DisconnectByClientLogic);
}

// Has an effect only while an authentication is awaited, so a stray answer cannot change any other
// state.
void ServiceSession::authenticated() {
    if (state_ == State::Authenticating) state_ = State::Ready;
}

void ServiceSession::refused() {
    authRefused_ = true;
}

bool ServiceSession::backgroundExpired(Clock::time_point t) const {
    // With a time-out of 60 s and a pause that began at 10 s, this turns true after 70 s. A
    // time-out of 0.1 s or less does not expire.
    return backgroundTimeout_ > kBackgroundTimeoutOff &&
           t - pausedAt_ > std::chrono::duration<float>(backgroundTimeout_);
}

void ServiceSession::applicationPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    const auto t = now();
    if (paused) {
        pausedAt_ = t;
        if (state_ == State::Ready && backgroundTimeout_ > kBackgroundTimeoutOff) {
            // A time-out of 60 s is passed as 60,000 ms. The flush follows at once because
            // service() may not run while the app is paused.
            auto frame = protocol_.keepInBackgroundFrame(
                std::chrono::milliseconds(static_cast<std::int64_t>(backgroundTimeout_ * 1000.0f)));
            if (!frame.empty()) send(std::move(frame));
            transport_.flush();
        }
        return;
    }
    // The expiry is tested here as well as in service(), which may not have run during the pause.
    if (state_ != State::Disconnected && backgroundExpired(t)) {
        transport_.close();
        end(DisconnectCause::ClientTimeout);
        return;
    }
    if (state_ == State::Ready) {
        // Back in the foreground: tell the server at once that this client is alive.
        send(protocol_.pingFrame());
        transport_.flush();
    }
}

// The server answers a ping but never echoes this client's own events: a client that keeps sending
// while the other players are quiet hears nothing back, and would take the silence for a lost server.
// Half-way through the server's time-out it asks for an answer, at most once per heartbeat interval.
bool ServiceSession::needsAnswer(Clock::time_point t) const {
    // With a server time-out of 10,000 ms and a heartbeat of 1,000 ms, this asks after 5,000 ms of
    // silence and then every 1,000 ms until a frame arrives.
    return t - lastReceived_ >= settings_.serverTimeout / 2 && t - lastPing_ >= settings_.heartbeatInterval;
}

void ServiceSession::service() {
    if (state_ == State::Disconnected) return;
    const auto t = now();
    if (paused_) {
        // A paused app says nothing; past its background time-out it lets the connection go.
        if (backgroundExpired(t)) {
            transport_.close();
            end(DisconnectCause::ClientTimeout);
            return;
        }
    } else if (state_ == State::Ready && (t - lastSent_ >= settings_.heartbeatInterval || needsAnswer(t))) {
        send(protocol_.pingFrame());
        lastPing_ = t;
    }
    transport_.poll();

    if (state_ == State::Connecting && transport_.state() == ClientTransport::State::Open) {
        state_ = State::Authenticating;
        send(protocol_.authenticateFrame(settings_));
        transport_.flush();
    }

    // Received frames are drained before the closed state is looked at, so a refusal that came
    // just before the close still sets authRefused_. The state is tested on each turn because a
    // callback may disconnect.
    while (state_ != State::Disconnected) {
        auto frame = transport_.take();
        if (!frame) break;
        // Any frame counts as a sign of life, even one the protocol cannot parse.
        lastReceived_ = now();
        protocol_.onFrame(*frame);
    }
    if (state_ == State::Disconnected) return;
    if (transport_.state() == ClientTransport::State::Closed) {
        const auto& reason = transport_.closeReason();
        if (authRefused_) {
            end(DisconnectCause::CustomAuthenticationFailed);
        } else if (state_ == State::Connecting) {
            spdlog::warn("{}: cannot connect: {}", name_, reason);
            end(DisconnectCause::ExceptionOnConnect);
        } else {
            spdlog::info("{}: disconnected: {}", name_, reason);
            end(DisconnectCause::DisconnectByServer);
        }
        return;
    }
    // The clock is read again because lastReceived_ may by now be later than t.
    if (!paused_ && state_ != State::Connecting && now() - lastReceived_ > settings_.serverTimeout) {
        spdlog::warn("{}: the service said nothing for {} ms; disconnecting", name_,
                     settings_.serverTimeout.count());
        transport_.close();
        end(DisconnectCause::ServerTimeout);
    }
}

// The state changes before the callback, since the protocol may call connect() again from within
// it. For the same reason callers touch nothing of the session after end().
void ServiceSession::end(DisconnectCause cause) {
    state_ = State::Disconnected;
    paused_ = false;
    protocol_.onSessionEnded(cause);
}

}  // namespace brimvale::platform
