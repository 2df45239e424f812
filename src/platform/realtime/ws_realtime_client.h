// The realtime room service client over WebSocket to brimvale-server. Main thread only; service()
// polls its own io_context once per frame.
#pragma once

#include "platform/realtime/realtime_client.h"
#include "platform/realtime/ws_client_transport.h"

namespace brimvale::platform {

class WsRealtimeClient : public RealtimeClient {
protected:
    void openTransport(const RealtimeSettings& s) override { transport_.open(s.host, s.port, s.path); }
    void transmit(std::string frame) override { transport_.send(std::move(frame)); }
    void flushTransport() override { transport_.flush(); }
    void pollTransport() override { transport_.poll(); }
    void closeTransport() override { transport_.close(); }
    TransportState transportState() const override;
    bool nextFrame(std::string& frame) override;
    std::string transportCloseReason() const override { return transport_.closeReason(); }

private:
    WsClientTransport transport_;
};

}  // namespace brimvale::platform
