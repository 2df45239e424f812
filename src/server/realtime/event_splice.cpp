#include "server/realtime/event_splice.h"

#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"

namespace brimvale::server {

namespace {

// Protocol buffers wire types and the tags this file reads and writes.
constexpr std::uint32_t kVarint = 0;
constexpr std::uint32_t kLengthDelimited = 2;
constexpr std::uint64_t tag(std::uint32_t field, std::uint32_t wireType) {
    return (static_cast<std::uint64_t>(field) << 3) | wireType;
}
constexpr std::uint64_t kRaiseEventTag = tag(8, kLengthDelimited);  // RoomEnvelope.raise_event
constexpr std::uint64_t kEventTag = tag(40, kLengthDelimited);      // RoomEnvelope.event
constexpr std::uint64_t kCodeTag = tag(1, kVarint);                 // RaiseEvent.code, Event.code
constexpr std::uint64_t kPayloadTag = tag(2, kLengthDelimited);     // RaiseEvent.payload, Event.payload
constexpr std::uint64_t kSenderTag = tag(3, kVarint);               // Event.sender
constexpr std::uint64_t kKindTag = tag(1, kVarint);                 // Value.kind
constexpr std::uint64_t kFloatsTag = tag(5, kLengthDelimited);      // Value.floats, packed

// Values this reader accepts stay below 2^32 in at most five bytes; anything longer (a negative enum,
// an over-long encoding) goes to the full decoder, which knows how to truncate it.
bool readVarint(const unsigned char*& p, const unsigned char* end, std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 5 && p < end; ++i) {
        const unsigned char byte = *p++;
        value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) return value <= 0xFFFFFFFFu;
    }
    return false;
}

void writeVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

std::size_t varintSize(std::uint64_t value) {
    std::size_t n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

// A Value holding only a kind and packed floats, valid by the rules of protocol::validValue.
bool validVectorPayload(const unsigned char* p, const unsigned char* end) {
    bool haveKind = false;
    bool haveFloats = false;
    std::uint64_t kind = 0;
    std::uint64_t floatBytes = 0;
    while (p < end) {
        std::uint64_t key;
        if (!readVarint(p, end, key)) return false;
        if (key == kKindTag && !haveKind) {
            haveKind = true;
            if (!readVarint(p, end, kind)) return false;
        } else if (key == kFloatsTag && !haveFloats) {
            haveFloats = true;
            if (!readVarint(p, end, floatBytes) || floatBytes > static_cast<std::uint64_t>(end - p))
                return false;
            p += floatBytes;
        } else {
            return false;
        }
    }
    if (floatBytes % 4 != 0) return false;
    const std::uint64_t count = floatBytes / 4;
    switch (kind) {
        case wire::Value::VECTOR:
            return count == 3;
        case wire::Value::QUATERNION:
            return count == 4;
        case wire::Value::VECTOR_ARRAY:
            return count % 3 == 0 && count / 3 <= protocol::kMaxVectorArrayLength;
        default:
            return false;
    }
}

}  // namespace

bool spliceRelayedEvent(std::string_view frame, std::int32_t sender, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(frame.data());
    const auto* end = p + frame.size();
    std::uint64_t key;
    std::uint64_t length;
    if (!readVarint(p, end, key) || key != kRaiseEventTag) return false;
    if (!readVarint(p, end, length) || length != static_cast<std::uint64_t>(end - p)) return false;
    const auto* inner = p;

    // The raise event: at most one code and exactly one payload, nothing else.
    bool haveCode = false;
    bool havePayload = false;
    while (p < end) {
        if (!readVarint(p, end, key)) return false;
        if (key == kCodeTag && !haveCode) {
            haveCode = true;
            std::uint64_t code;
            if (!readVarint(p, end, code) || code > protocol::kMaxGameEventCode) return false;
        } else if (key == kPayloadTag && !havePayload) {
            havePayload = true;
            if (!readVarint(p, end, length) || length > static_cast<std::uint64_t>(end - p)) return false;
            if (!validVectorPayload(p, p + length)) return false;
            p += length;
        } else {
            return false;
        }
    }
    if (!havePayload) return false;

    // An Event numbers code and payload as the raise event does: its bytes are the client's fields
    // followed by the sender.
    const auto fields = static_cast<std::size_t>(end - inner);
    const auto senderBits = static_cast<std::uint64_t>(static_cast<std::int64_t>(sender));
    const std::size_t eventSize = fields + varintSize(kSenderTag) + varintSize(senderBits);
    out.clear();
    writeVarint(out, kEventTag);
    writeVarint(out, eventSize);
    out.append(reinterpret_cast<const char*>(inner), fields);
    writeVarint(out, kSenderTag);
    writeVarint(out, senderBits);
    return true;
}

}  // namespace brimvale::server
