// The server side of one chat connection: authentication and the client's operations, parsed on the
// connection's strand and handed to the chat state's strand.
#pragma once

#include <memory>
#include <string>

#include "brimvale_wire.pb.h"
#include "server/ws/ws_session.h"

namespace brimvale::server {

struct ChatServiceCore;

class ChatSession : public WsSession<wire::ChatEnvelope> {
public:
    ChatSession(Socket socket, std::shared_ptr<ChatServiceCore> core);

    const std::string& userId() const { return userId_; }
    // Any thread: closes the connection, telling the client `reason` (a newer login replaced it).
    void kick(const std::string& reason);

protected:
    void onFrame(const char* data, std::size_t size) override;
    void onClosed(CloseCause cause) override;

private:
    void authenticate(const wire::Authenticate& auth);
    std::shared_ptr<ChatSession> self();

    std::shared_ptr<ChatServiceCore> core_;
    bool authenticated_ = false;
    std::string userId_;  // set once at authentication, read-only afterwards
};

}  // namespace brimvale::server
