// The in-process transport between a fake service's clients and the fake service: the client's frames
// reach the service when the client flushes or services, the service's frames wait in the client's
// inbox for its next service(). Used by the realtime and chat fakes. Main thread only; the service
// must not destroy a transport from inside receive().
#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>

#include "platform/net/client_transport.h"

namespace brimvale::platform {

class LoopbackTransport;

// The fake service's side of its loopback connections. It knows every transport made for it, open or
// not, so that a client outliving its service finds no service rather than a dangling one.
class LoopbackEndpoint {
public:
    // A client opened a connection.
    virtual void attach(LoopbackTransport& connection) = 0;
    // One frame the client sent, in the order sent.
    virtual void receive(LoopbackTransport& connection, const std::string& frame) = 0;
    // The client closed the connection or went away; nothing may be delivered to it any more.
    virtual void detach(LoopbackTransport& connection) = 0;

protected:
    LoopbackEndpoint() = default;
    ~LoopbackEndpoint();
    LoopbackEndpoint(const LoopbackEndpoint&) = delete;
    LoopbackEndpoint& operator=(const LoopbackEndpoint&) = delete;

private:
    friend class LoopbackTransport;
    std::set<LoopbackTransport*> transports_;
};

class LoopbackTransport final : public ClientTransport {
public:
    explicit LoopbackTransport(LoopbackEndpoint* endpoint);
    ~LoopbackTransport() override;
    LoopbackTransport(const LoopbackTransport&) = delete;
    LoopbackTransport& operator=(const LoopbackTransport&) = delete;

    void open(const std::string& host, unsigned short port, const std::string& path) override;
    void send(std::string frame) override;
    void flush() override;
    void poll() override { flush(); }
    void close() override;
    State state() const override { return state_; }
    std::optional<std::string> take() override;
    const std::string& closeReason() const override { return closeReason_; }

    // The service's side: a frame for the client, and the service ending the connection (what was
    // delivered before stays readable).
    void deliver(std::string frame);
    void drop(const std::string& reason);

private:
    friend class LoopbackEndpoint;
    LoopbackEndpoint* endpoint_;
    State state_ = State::Idle;
    std::deque<std::string> outbox_;
    std::deque<std::string> inbox_;
    std::string closeReason_;
};

}  // namespace brimvale::platform
