// The server side of one room-service client connection: authentication, the client's operations and
// its place in a room. Runs on the connection's strand; the directory and rooms call back through the
// methods below, which post onto that strand (frames the room sends go straight to the connection).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brimvale_wire.pb.h"
#include "server/ws/ws_session.h"

namespace brimvale::server {

class Room;
struct RoomServiceCore;

class RoomSession : public WsSession<wire::RoomEnvelope> {
public:
    RoomSession(Socket socket, std::shared_ptr<RoomServiceCore> core);

    // The room admitted this session as `actor` (and has queued the frames that tell the client).
    void enteredRoom(std::shared_ptr<Room> room, std::int32_t actor);
    // A join or create was refused; `frame` tells the client.
    void joinRefused(Frame frame);

    const std::string& userId() const { return userId_; }
    // How long this client's place in a room is kept after its connection drops, in milliseconds.
    std::uint32_t rejoinWindowMs() const;

protected:
    void onFrame(const char* data, std::size_t size) override;
    void onClosed(CloseCause cause) override;

private:
    void authenticate(const wire::Authenticate& auth);
    void raiseEvent();
    void leaveRoom();
    bool startJoin(wire::OperationFailed::Operation op);
    void fail(wire::OperationFailed::Operation op, std::int32_t code, const std::string& message);
    std::shared_ptr<RoomSession> self();

    std::shared_ptr<RoomServiceCore> core_;
    std::string relayed_;  // the encoded event being relayed, its memory reused
    bool authenticated_ = false;
    bool joining_ = false;
    bool closed_ = false;
    std::string userId_;
    std::shared_ptr<Room> room_;
    std::int32_t actor_ = 0;
};

}  // namespace brimvale::server
