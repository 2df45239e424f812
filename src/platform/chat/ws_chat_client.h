// The chat service client over WebSocket to brimvale-server. Main thread only; service() polls its
// own io_context once per frame.
#pragma once

#include "platform/chat/chat_client.h"
#include "platform/realtime/ws_client_transport.h"

namespace brimvale::platform {

// Adapts the chat client's transport hooks to one WsClientTransport, which holds the connection
// state, so this class adds none of its own. Outgoing frames are moved into it by transmit(), and
// incoming ones are taken out one per nextFrame() call.
class WsChatClient : public ChatClient {
public:
    explicit WsChatClient(ChatListener* listener) : ChatClient(listener) {}

protected:
    void openTransport(const ChatSettings& s) override { transport_.open(s.host, s.port, s.path); }
    void transmit(std::string frame) override { transport_.send(std::move(frame)); }
    void flushTransport() override { transport_.flush(); }
    void pollTransport() override { transport_.poll(); }
    void closeTransport() override { transport_.close(); }
    TransportState transportState() const override {
        switch (transport_.state()) {
            case WsClientTransport::State::Open:
                return TransportState::Open;
            case WsClientTransport::State::Closed:
                return TransportState::Closed;
            default:
                // A transport state other than Open or Closed counts as still connecting,
                // including one added to the enum later.
                return TransportState::Connecting;
        }
    }
    bool nextFrame(std::string& frame) override {
        // An empty take() means no frame is waiting. It returns false and leaves the caller's
        // string untouched.
        auto f = transport_.take();
        if (!f) return false;
        frame = std::move(*f);
        return true;
    }
    std::string transportCloseReason() const override { return transport_.closeReason(); }

private:
    WsClientTransport transport_;
};

}  // namespace brimvale::platform
