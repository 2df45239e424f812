// The per-connection limits of the WebSocket services (room and chat): filled by the server's wiring from
// its settings, copied into each connection at construction and read-only from then on.
#pragma once

#include <chrono>
#include <cstddef>

namespace brimvale::server {

struct WsLimits {
    std::size_t maxMessageBytes = 64 * 1024;
    double ratePerSecond = 400.0;
    double rateBurst = 800.0;
    // A peer that does not read what it is sent is closed once its queue holds either this many frames
    // or this many bytes (64 KiB frames would reach the frame bound only at half a gigabyte).
    std::size_t maxQueuedFrames = 8192;
    std::size_t maxQueuedBytes = 8 * 1024 * 1024;
    std::chrono::milliseconds heartbeatTimeout{10000};
    // Leave the ACKs of what peers send to the delayed-ACK rules (see DrainingSocket::delayAcks); our
    // clients send with TCP_NODELAY.
    bool delayAcks = true;
};

}  // namespace brimvale::server
