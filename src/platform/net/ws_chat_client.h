// The chat service client over WebSocket to brimvale-server: the session client on a
// WsClientTransport. Main thread only; service() polls the transport's io_context once per frame.
#pragma once

#include <memory>

#include "platform/net/chat_session_client.h"
#include "platform/net/ws_client_transport.h"

namespace brimvale::platform {

class WsChatClient final : public ChatSessionClient {
public:
    explicit WsChatClient(ChatListener* listener, SessionClock clock = {})
        : ChatSessionClient(listener, std::make_unique<WsClientTransport>(), std::move(clock)) {}
    // wss:// with these TLS options.
    WsChatClient(ChatListener* listener, ClientTlsOptions tls, SessionClock clock = {})
        : ChatSessionClient(listener, std::make_unique<WsClientTransport>(std::move(tls)), std::move(clock)) {
    }
};

}  // namespace brimvale::platform
