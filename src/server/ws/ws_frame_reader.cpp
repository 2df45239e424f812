/*
 * Decodes masked client frames out of the caller's buffer and encodes unmasked server frames onto
 * the end of a string. Decoding is incremental: the caller passes the unparsed bytes again with
 * more appended until a frame is complete, then skips the returned count. Checks run from header
 * to length to payload, so a bad or oversized frame is refused before its body has arrived. A
 * message in one frame is handed on as a view into the caller's buffer; only fragmented ones are
 * copied together, in state that lasts between calls.
 */
#include "server/ws/ws_frame_reader.h"

#include <cstring>

namespace brimvale::server {

namespace {

constexpr std::uint8_t kFin = 0x80;
constexpr std::uint8_t kReservedBits = 0x70;
constexpr std::uint8_t kOpcodeBits = 0x0F;
constexpr std::uint8_t kMaskBit = 0x80;
constexpr std::size_t kMaxControlPayload = 125;

// Eight bytes at a time: a snapshot is some six hundred bytes, and this runs for every frame.
void unmask(char* data, std::size_t size, const unsigned char key[4]) {
    // The key is repeated into both halves, so the XOR is right in either byte order; memcpy is
    // used because the payload may start at an unaligned address.
    std::uint32_t key32;
    std::memcpy(&key32, key, 4);
    const std::uint64_t key64 = (static_cast<std::uint64_t>(key32) << 32) | key32;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, data + i, 8);
        v ^= key64;
        std::memcpy(data + i, &v, 8);
    }
    // The loop above stops at a multiple of 8, so i & 3 is still in step with the four-byte key.
    for (; i < size; ++i) data[i] = static_cast<char>(data[i] ^ key[i & 3]);
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// 1004, 1005 and 1006 are reserved and must not appear in a frame. Codes below 1000, from 1012 to
// 2999 and above 4999 are refused too.
bool validCloseCode(std::uint16_t code) {
    if (code >= 3000 && code <= 4999) return true;
    return code >= 1000 && code <= 1011 && code != 1004 && code != 1005 && code != 1006;
}

// Returns 0 so that next can return the result directly. An incomplete frame gives 0 as well, so
// callers have to look at event.kind to tell the two apart.
std::size_t fail(WsFrameEvent& event, std::uint16_t code, const char* reason) {
    event.kind = WsFrameKind::Error;
    event.code = code;
    event.error = reason;
    return 0;
}

}  // namespace

std::size_t WsFrameReader::next(char* data, std::size_t size, WsFrameEvent& event) {
    event = WsFrameEvent{};
    if (size < 2) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const bool fin = (bytes[0] & kFin) != 0;
    const auto opcode = static_cast<WsOpcode>(bytes[0] & kOpcodeBits);
    if (bytes[0] & kReservedBits) return fail(event, kWsCloseProtocolError, "reserved bits set");
    const bool control = (bytes[0] & 0x08) != 0;
    switch (opcode) {
        case WsOpcode::Continuation:
        case WsOpcode::Text:
        case WsOpcode::Binary:
        case WsOpcode::Close:
        case WsOpcode::Ping:
        case WsOpcode::Pong:
            break;
        default:
            return fail(event, kWsCloseProtocolError, "unknown opcode");
    }
    if (!(bytes[1] & kMaskBit)) return fail(event, kWsCloseProtocolError, "client frames must be masked");

    std::size_t header = 2;
    std::uint64_t length = bytes[1] & 0x7F;
    if (length == 126) {
        header = 4;
        if (size < header) return 0;
        // Lengths are big-endian: bytes 0x01 0x00 give 256. A value below 126 would have fitted
        // the second header byte, and the protocol demands the shortest form.
        length = (static_cast<std::uint64_t>(bytes[2]) << 8) | bytes[3];
        if (length < 126) return fail(event, kWsCloseProtocolError, "length not in its shortest form");
    } else if (length == 127) {
        header = 10;
        if (size < header) return 0;
        length = 0;
        for (int i = 2; i < 10; ++i) length = (length << 8) | bytes[i];
        if (length >> 63) return fail(event, kWsCloseProtocolError, "length out of range");
        if (length <= 0xFFFF) return fail(event, kWsCloseProtocolError, "length not in its shortest form");
    }
    if (control) {
        if (!fin) return fail(event, kWsCloseProtocolError, "fragmented control frame");
        if (length > kMaxControlPayload) return fail(event, kWsCloseProtocolError, "control frame too long");
    } else {
        if (opcode == WsOpcode::Continuation && !inMessage_) {
            return fail(event, kWsCloseProtocolError, "continuation without a message");
        }
        if (opcode != WsOpcode::Continuation && inMessage_) {
            return fail(event, kWsCloseProtocolError, "new message inside a fragmented one");
        }
        // Outside a fragmented message, fragments_ may still hold the previous one, kept because
        // its event pointed there, so its size must not count.
        const std::uint64_t before = inMessage_ ? fragments_.size() : 0;
        // Testing length alone first keeps the sum from wrapping around, and bounds the value
        // before it is narrowed to size_t below.
        if (length > maxMessage_ || before + length > maxMessage_) {
            return fail(event, kWsCloseTooBig, "message too big");
        }
    }
    const std::size_t maskAt = header;
    header += 4;
    const std::size_t total = header + static_cast<std::size_t>(length);
    if (size < total) {
        // Lets the caller size its buffer: a 5-byte payload needs 2 + 4 + 5 = 11 bytes. It stays 0
        // while the length field itself is incomplete.
        event.wanted = total;
        return 0;
    }
    char* payload = data + header;
    const auto n = static_cast<std::size_t>(length);
    // Done only once the whole frame is present. Unmasking a partial frame would XOR the same
    // bytes again on the next attempt and restore the masked data.
    unmask(payload, n, bytes + maskAt);

    // Control frames return before any message state is touched, so a ping between two fragments
    // leaves the joined message intact.
    if (control) {
        if (opcode == WsOpcode::Close) {
            if (n == 1) return fail(event, kWsCloseProtocolError, "close frame of one byte");
            event.code = kWsCloseNoStatus;
            if (n >= 2) {
                const auto* p = reinterpret_cast<const unsigned char*>(payload);
                // Big-endian as well: 0x03 0xE8 is 1000.
                event.code = static_cast<std::uint16_t>((p[0] << 8) | p[1]);
                if (!validCloseCode(event.code)) return fail(event, kWsCloseProtocolError, "bad close code");
                event.payload = std::string_view(payload + 2, n - 2);
            }
            event.kind = WsFrameKind::Close;
        } else {
            event.kind = opcode == WsOpcode::Ping ? WsFrameKind::Ping : WsFrameKind::Pong;
            event.payload = std::string_view(payload, n);
        }
        return total;
    }
    // Continuations carry no type of their own, so the first fragment's type is remembered for the
    // whole message.
    if (opcode != WsOpcode::Continuation) messageText_ = opcode == WsOpcode::Text;
    if (fin && !inMessage_) {
        // The usual case: a whole message in one frame, handed on where it lies.
        event.kind = WsFrameKind::Message;
        event.text = messageText_;
        event.payload = std::string_view(payload, n);
        return total;
    }
    if (!inMessage_) {
        inMessage_ = true;
        fragments_.clear();
    }
    // A fragment that is not the last returns its size with kind None: bytes were consumed, but
    // there is nothing to deliver yet.
    fragments_.append(payload, n);
    if (fin) {
        inMessage_ = false;
        event.kind = WsFrameKind::Message;
        event.text = messageText_;
        event.payload = fragments_;
    }
    return total;
}

// Picks the shortest length form: 300 bytes become 126, 0x01, 0x2C. The payload must not point
// into out, since the resize may move its storage.
void appendWsFrame(std::string& out, WsOpcode opcode, std::string_view payload) {
    unsigned char header[10];
    std::size_t h = 0;
    header[h++] = static_cast<unsigned char>(kFin | static_cast<std::uint8_t>(opcode));
    const std::size_t n = payload.size();
    if (n < 126) {
        header[h++] = static_cast<unsigned char>(n);
    } else if (n <= 0xFFFF) {
        header[h++] = 126;
        header[h++] = static_cast<unsigned char>(n >> 8);
        header[h++] = static_cast<unsigned char>(n);
    } else {
        header[h++] = 127;
        for (int shift = 56; shift >= 0; shift -= 8) {
            header[h++] = static_cast<unsigned char>(static_cast<std::uint64_t>(n) >> shift);
        }
    }
    const std::size_t at = out.size();
    out.resize(at + h + n);
    std::memcpy(out.data() + at, header, h);
    if (n) std::memcpy(out.data() + at + h, payload.data(), n);
}

void appendWsClose(std::string& out, std::uint16_t code, std::string_view reason) {
    if (reason.size() > kWsMaxCloseReason) {
        // Cut before the character that crosses the limit: the reason must stay valid UTF-8, and a
        // character is at most four bytes (three continuation bytes after its lead).
        std::size_t cut = kWsMaxCloseReason;
        // Steps back while the first byte to be dropped is a continuation byte. If a two-byte
        // character occupies offsets 122 and 123, cut moves from 123 to 122 and the whole
        // character goes.
        for (int back = 0; back < 3 && cut > 0 && isContinuationByte(reason[cut]); ++back) --cut;
        if (isContinuationByte(reason[cut])) cut = kWsMaxCloseReason;  // not UTF-8 anyway
        reason = reason.substr(0, cut);
    }
    // Two code bytes plus 123 of reason make 125, the most a control frame may carry.
    char body[2 + kWsMaxCloseReason];
    body[0] = static_cast<char>(code >> 8);
    body[1] = static_cast<char>(code & 0xFF);
    if (!reason.empty()) std::memcpy(body + 2, reason.data(), reason.size());
    appendWsFrame(out, WsOpcode::Close, std::string_view(body, 2 + reason.size()));
}

}  // namespace brimvale::server
