// The realtime room service client over WebSocket to brimvale-server: the session client on a
// WsClientTransport. Main thread only; service() polls the transport's io_context once per frame.
#pragma once

#include <memory>

#include "platform/net/realtime_session_client.h"
#include "platform/net/ws_client_transport.h"

namespace brimvale::platform {

class WsRealtimeClient final : public RealtimeSessionClient {
public:
    explicit WsRealtimeClient(SessionClock clock = {})
        : RealtimeSessionClient(std::make_unique<WsClientTransport>(), std::move(clock)) {}
    // wss:// with these TLS options.
    explicit WsRealtimeClient(ClientTlsOptions tls, SessionClock clock = {})
        : RealtimeSessionClient(std::make_unique<WsClientTransport>(std::move(tls)), std::move(clock)) {}
};

}  // namespace brimvale::platform
