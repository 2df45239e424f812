// RFC 6455 framing for the server side of the WebSocket services: reads the masked frames a client
// sends (fragments joined, control frames between them, a size limit per message) and writes the
// unmasked frames a server sends. Used by WsConnection on the connection's strand; no I/O, never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brimvale::server {

enum class WsOpcode : std::uint8_t {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

// Close codes the service sends.
inline constexpr std::uint16_t kWsCloseNormal = 1000;
inline constexpr std::uint16_t kWsCloseProtocolError = 1002;
inline constexpr std::uint16_t kWsClosePolicy = 1008;
inline constexpr std::uint16_t kWsCloseTooBig = 1009;
inline constexpr std::uint16_t kWsCloseNoStatus = 1005;  // received only: a close frame without a code

// A close frame's reason is at most this long (a control frame holds 125 bytes).
inline constexpr std::size_t kWsMaxCloseReason = 123;

enum class WsFrameKind {
    None,     // no complete frame yet, or a fragment of a message that goes on
    Message,  // a whole data message
    Ping,
    Pong,
    Close,
    Error,  // the peer broke the protocol or the size limit: close with `code` and `error`
};

struct WsFrameEvent {
    WsFrameKind kind = WsFrameKind::None;
    bool text = false;         // Message: a text message
    std::string_view payload;  // Message, Ping, Pong: the bytes; Close: the reason
    std::uint16_t code = 0;    // Close: the peer's code (1005 when it gave none); Error: the code to send
    const char* error = "";    // Error: the reason to send
    std::size_t wanted = 0;    // None: bytes the incomplete frame needs in all, once its header is known
};

class WsFrameReader {
public:
    explicit WsFrameReader(std::size_t maxMessageBytes) : maxMessage_(maxMessageBytes) {}

    // Takes the frame at the front of `data`, unmasking its payload in place. Returns the bytes used
    // (0 when the frame is not complete yet or on an error). The payload stays valid until the caller
    // reuses those bytes or calls next again. After an error the reader must not be used any more.
    std::size_t next(char* data, std::size_t size, WsFrameEvent& event);

private:
    std::size_t maxMessage_;
    bool inMessage_ = false;  // a fragmented message has begun
    bool messageText_ = false;
    std::string fragments_;
};

// Appends one complete, unmasked frame.
void appendWsFrame(std::string& out, WsOpcode opcode, std::string_view payload);
// Appends a close frame with `code` and `reason`, cut to at most kWsMaxCloseReason bytes at a UTF-8
// character boundary.
void appendWsClose(std::string& out, std::uint16_t code, std::string_view reason);

}  // namespace brimvale::server
