// The connection life of one service client (rooms or chat): connect, authenticate, heartbeats, the
// server's silence time-out, the background time-out, and why the session ended. Owned by a service
// client, which turns its wire format into frames for it (SessionProtocol) and gets every received
// frame back. Main thread only; the protocol's callbacks run from service(), applicationPaused() and
// disconnect(), and must not destroy the session.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/net/client_transport.h"
#include "platform/realtime/realtime_client.h"

namespace brimvale::platform {

// Where "now" comes from; a test passes its own to step heartbeats and time-outs without waiting.
using SessionClock = std::function<std::chrono::steady_clock::time_point()>;

struct SessionSettings {
    std::string host;
    unsigned short port = 0;
    std::string path;
    std::string appId;
    std::string appVersion;
    AuthenticationValues authValues;
    std::chrono::milliseconds heartbeatInterval{1000};  // a ping when nothing else was sent for this long
    std::chrono::milliseconds serverTimeout{
        15000};  // the session ends when the server says nothing this long
};

// The session part of a service's settings (RealtimeSettings, ChatSettings).
template <typename ServiceSettings>
SessionSettings sessionSettingsOf(const ServiceSettings& s) {
    return SessionSettings{
        s.host, s.port, s.path, s.appId, s.appVersion, s.authValues, s.heartbeatInterval, s.serverTimeout};
}

// The service's own frames, and what the session hands back to its client.
class SessionProtocol {
public:
    virtual ~SessionProtocol() = default;
    virtual std::string authenticateFrame(const SessionSettings& settings) = 0;
    virtual std::string pingFrame() = 0;
    // The request to keep the connection while the app is in the background; empty when the service
    // has none (the session then only stops talking and ends itself past the time-out).
    virtual std::string keepInBackgroundFrame(std::chrono::milliseconds time) = 0;
    // A frame that arrived; the client answers authentication through authenticated()/refused().
    virtual void onFrame(const std::string& frame) = 0;
    virtual void onSessionEnded(DisconnectCause cause) = 0;
};

class ServiceSession {
public:
    using Clock = std::chrono::steady_clock;

    // `name` prefixes the log lines ("realtime", "chat"). An empty clock means the steady clock.
    ServiceSession(std::string name, ClientTransport& transport, SessionProtocol& protocol,
                   SessionClock clock = {});

    // False (and a warning) when a session is already running.
    bool connect(SessionSettings settings);
    // Ends the session from this side (DisconnectByClientLogic); nothing when none is running.
    void disconnect();
    // Queues one frame of the client's; it counts as traffic for the heartbeat.
    void send(std::string frame);
    void flush();
    // The per-frame step: heartbeat, transport progress, authentication, received frames, time-outs.
    void service();

    // The client read the service's answer to authentication.
    void authenticated();
    void refused();

    void setBackgroundTimeout(float seconds) { backgroundTimeout_ = seconds; }
    float backgroundTimeout() const { return backgroundTimeout_; }
    void applicationPaused(bool paused);

    bool isRunning() const { return state_ != State::Disconnected; }
    bool isReady() const { return state_ == State::Ready; }
    const SessionSettings& settings() const { return settings_; }

    // Logs `operation` refused and returns false unless the session is ready.
    bool ready(const char* operation) const;

private:
    enum class State { Disconnected, Connecting, Authenticating, Ready };

    Clock::time_point now() const { return clock_ ? clock_() : Clock::now(); }
    bool backgroundExpired(Clock::time_point t) const;
    bool needsAnswer(Clock::time_point t) const;
    void end(DisconnectCause cause);

    std::string name_;
    ClientTransport& transport_;
    SessionProtocol& protocol_;
    SessionClock clock_;
    SessionSettings settings_;
    State state_ = State::Disconnected;
    bool authRefused_ = false;
    float backgroundTimeout_ = 0.0f;
    bool paused_ = false;
    Clock::time_point pausedAt_{};
    Clock::time_point lastSent_{};
    Clock::time_point lastReceived_{};
    Clock::time_point lastPing_{};
};

}  // namespace brimvale::platform
