// The server side of one chat connection: authentication and the client's operations, parsed on the
// connection's strand and handed to the chat state's strand.
#pragma once

#include <memory>
#include <string>

#include "brimvale_wire.pb.h"
#include "server/realtime/ws_connection.h"

namespace brimvale::server {

struct ChatServiceCore;

class ChatSession : public WsConnection {
public:
    ChatSession(Socket socket, std::shared_ptr<ChatServiceCore> core);

    const std::string& userId() const { return userId_; }
    static Frame frameOf(const wire::ChatEnvelope& envelope);
    void kick(const std::string& reason);

protected:
    void onFrame(const char* data, std::size_t size) override;
    void onClosed(CloseCause cause) override;
    Frame rateLimitFrame() override;

private:
    void authenticate(const wire::Authenticate& auth);
    void refuse(const std::string& reason);
    void serviceError(std::int32_t code, const std::string& message, bool close);
    std::shared_ptr<ChatSession> self();

    std::shared_ptr<ChatServiceCore> core_;
    wire::ChatEnvelope in_;
    wire::ChatEnvelope out_;
    bool authenticated_ = false;
    std::string userId_;  // set once at authentication, read-only afterwards
};

}  // namespace brimvale::server
