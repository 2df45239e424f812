/*
 * Adapts the WebSocket transport to the RealtimeClient interface by mapping its states and passing
 * received frames out one at a time.
 */
#include "platform/realtime/ws_realtime_client.h"

namespace brimvale::platform {

RealtimeClient::TransportState WsRealtimeClient::transportState() const {
    switch (transport_.state()) {
        case WsClientTransport::State::Open:
            return TransportState::Open;
        case WsClientTransport::State::Closed:
            return TransportState::Closed;
        default:
            // Idle lands here too, so a transport not yet opened reads as Connecting.
            return TransportState::Connecting;
    }
}

bool WsRealtimeClient::nextFrame(std::string& frame) {
    auto f = transport_.take();
    if (!f) return false;
    frame = std::move(*f);
    return true;
}

}  // namespace brimvale::platform
