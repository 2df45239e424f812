// What the room and chat sessions share on top of WsConnection: their envelope turned into frames, the
// ServiceError and refused-AuthResult answers, and the check of an Authenticate's credentials. The
// member helpers run on the connection's strand; frameOf and serviceErrorFrame on any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "brimvale_wire.pb.h"
#include "protocol/room_rules.h"
#include "server/ws/token_verifier.h"
#include "server/ws/ws_connection.h"

namespace brimvale::server {

// The player an Authenticate's "username" and "Token" values prove, or why they do not.
struct Credentials {
    std::string player;   // set when the token is valid and was issued to the named player
    std::string refusal;  // otherwise: the reason the client is told
    bool ok() const { return refusal.empty(); }
};

// Checks the values every service asks for; the application id and version are the caller's to check.
Credentials checkCredentials(const wire::Authenticate& auth, const TokenVerifier& verifyToken,
                             std::string_view tokenAppId);

// `Envelope` is the service's wire envelope (wire::RoomEnvelope, wire::ChatEnvelope).
template <class Envelope>
class WsSession : public WsConnection {
public:
    using WsConnection::WsConnection;

    static Frame frameOf(const Envelope& envelope) {
        auto frame = std::make_shared<std::string>();
        envelope.SerializeToString(frame.get());
        return frame;
    }

    static Frame serviceErrorFrame(std::int32_t code, const std::string& message) {
        Envelope envelope;
        envelope.mutable_service_error()->set_code(code);
        envelope.mutable_service_error()->set_message(message);
        return frameOf(envelope);
    }

protected:
    // Tells the client about input that is not an operation; with `close`, closes with `message` as the
    // reason once it is sent.
    void serviceError(std::int32_t code, const std::string& message, bool close) {
        out_.Clear();
        out_.mutable_service_error()->set_code(code);
        out_.mutable_service_error()->set_message(message);
        if (close) {
            sendThenClose(frameOf(out_), message);
        } else {
            send(frameOf(out_));
        }
    }

    // Answers an Authenticate with a refusal, then closes with the same reason.
    void refuseAuth(const std::string& reason) {
        out_.Clear();
        out_.mutable_auth_result()->set_ok(false);
        out_.mutable_auth_result()->set_reason(reason);
        sendThenClose(frameOf(out_), reason);
    }

    Frame rateLimitFrame() override {
        return serviceErrorFrame(protocol::kRateLimited, "rate limit exceeded");
    }

    // Strand only: the envelope being handled and the one being answered, their memory reused.
    Envelope in_;
    Envelope out_;
};

}  // namespace brimvale::server
