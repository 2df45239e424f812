// A message transport under a service session: binary frames out and in, polled by its owner once per
// frame on the main thread, never blocking. The WebSocket transport talks to brimvale-server; the
// loopback transport (platform/fakes) to an in-process fake. Nothing here runs on another thread.
#pragma once

#include <optional>
#include <string>

namespace brimvale::platform {

class ClientTransport {
public:
    enum class State { Idle, Connecting, Open, Closed };

    virtual ~ClientTransport() = default;

    // Starts connecting; progress happens in poll().
    virtual void open(const std::string& host, unsigned short port, const std::string& path) = 0;
    // Queues one frame; it goes out during poll() or flush().
    virtual void send(std::string frame) = 0;
    // Pushes what is queued now.
    virtual void flush() = 0;
    // Makes progress (once per frame): sends what is queued, receives what arrived.
    virtual void poll() = 0;
    // Closes from this side; the state becomes Closed at once.
    virtual void close() = 0;

    virtual State state() const = 0;
    // Next received frame, oldest first.
    virtual std::optional<std::string> take() = 0;
    // Why the connection ended (empty while it has not).
    virtual const std::string& closeReason() const = 0;
};

}  // namespace brimvale::platform
