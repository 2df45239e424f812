// The relay's byte-copy path for match events, checked against the full decode and re-encode: for every
// frame it takes, the other players receive exactly what the full path would give them, and every frame
// it leaves alone (valid or not) goes to the full path.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"
#include "server/realtime/event_splice.h"

namespace brimvale::server {
namespace {

// What the room sends on for `frame` when it decodes and re-encodes it; nothing when it refuses it.
std::optional<std::string> fullRelay(const std::string& frame, std::int32_t sender) {
    // The reference result: each check that fails returns nothing, and a frame that passes them
    // all is built anew. The sender comes from the argument, so nothing the client put in its
    // frame can set it.
    wire::RoomEnvelope in;
    if (!protocol::parseEnvelope(frame.data(), frame.size(), in)) return std::nullopt;
    if (in.body_case() != wire::RoomEnvelope::kRaiseEvent) return std::nullopt;
    // The table below pins this limit from both sides: code 199 is relayed and 200 is not.
    if (in.raise_event().code() > protocol::kMaxGameEventCode) return std::nullopt;
    if (!protocol::validValue(in.raise_event().payload())) return std::nullopt;
    wire::RoomEnvelope out;
    out.mutable_event()->set_code(in.raise_event().code());
    out.mutable_event()->set_sender(sender);
    *out.mutable_event()->mutable_payload() = in.raise_event().payload();
    return out.SerializeAsString();
}

// Protobuf's variable-length integer: seven bits per byte, lowest first, with the top bit set
// while more follow. For 300 the loop writes 0xAC (44 with the top bit) and the rest, 2, ends it:
// AC 02.
std::string varint(std::uint64_t v) {
    std::string s;
    while (v >= 0x80) {
        s += static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    s += static_cast<char>(v);
    return s;
}

// Writes one field by hand: the key is the number shifted left by three plus the wire type, so
// field 8 of type 2 gets 66. A length is added for type 2 only; for other types the body must
// already be an encoded varint or raw fixed bytes.
std::string field(int number, int wireType, const std::string& body) {
    std::string s = varint(static_cast<std::uint64_t>(number) << 3 | static_cast<std::uint64_t>(wireType));
    return wireType == 2 ? s + varint(body.size()) + body : s + body;
}

// Gives every element its own bit pattern, so a dropped or reordered one would show in the
// comparison.
std::string floats(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        const auto bits = static_cast<std::uint32_t>(0x3f000000 + i);
        s.append(reinterpret_cast<const char*>(&bits), 4);
    }
    return s;
}

// Takes the kind as a bare number and does not check it against the count, so mismatched payloads
// can be written too.
std::string value(std::uint64_t kind, int count) {
    return field(1, 0, varint(kind)) + field(5, 2, floats(count));
}

// Wraps the fields in the order given, which allows swapped, repeated and unknown fields that the
// generated classes would not write.
std::string envelope(const std::string& raiseEventFields) {
    return field(8, 2, raiseEventFields);
}

// The counterpart of envelope(): the generated classes do the encoding, so the frame has the
// layout an ordinary client produces. The floats are set as raw 32-bit patterns, here simply 0, 1,
// 2 and so on.
std::string canonical(std::uint32_t code, wire::Value::Kind kind, int count) {
    wire::RoomEnvelope e;
    e.mutable_raise_event()->set_code(code);
    auto* v = e.mutable_raise_event()->mutable_payload();
    v->set_kind(kind);
    for (int i = 0; i < count; ++i) v->add_floats(static_cast<std::uint32_t>(i));
    return e.SerializeAsString();
}

TEST(EventSplice, GivesWhatTheFullPathGivesAndLeavesEveryOtherFrameToIt) {
    const struct {
        const char* name;
        // The hand-built frames pair kind 4 with three floats and kind 5 with four. Some hide
        // their fault from a careless reader: a code of 2^32 + 5 becomes 5 when cut to 32 bits,
        // and the truncated frame keeps length prefixes that point past its 100 bytes.
        std::string frame;
        // False means left to the full path, not invalid: the int and string payloads are well
        // formed but hold no floats to copy.
        bool spliced;
    } cases[] = {
        {"aim quaternion", canonical(7, wire::Value::QUATERNION, 4), true},
        {"ball-state snapshot", canonical(5, wire::Value::VECTOR_ARRAY, 48 * 3), true},
        {"vector with code 0", canonical(0, wire::Value::VECTOR, 3), true},
        {"highest code", canonical(199, wire::Value::VECTOR, 3), true},
        {"payload before code", envelope(field(2, 2, value(5, 4)) + field(1, 0, varint(7))), true},
        {"kind after floats",
         envelope(field(1, 0, varint(7)) + field(2, 2, field(5, 2, floats(3)) + field(1, 0, varint(4)))),
         true},
        {"reserved code", canonical(200, wire::Value::VECTOR, 3), false},
        {"quaternion of three", canonical(7, wire::Value::QUATERNION, 3), false},
        {"too long an array", canonical(5, wire::Value::VECTOR_ARRAY, 3 * 4097), false},
        {"int payload",
         envelope(field(1, 0, varint(9)) + field(2, 2, field(1, 0, varint(1)) + field(2, 0, varint(84)))),
         false},
        {"string payload",
         envelope(field(1, 0, varint(9)) + field(2, 2, field(1, 0, varint(3)) + field(4, 2, "hi"))), false},
        {"empty payload", envelope(field(1, 0, varint(9)) + field(2, 2, "")), false},
        {"no payload", envelope(field(1, 0, varint(9))), false},
        {"code given twice",
         envelope(field(1, 0, varint(3)) + field(1, 0, varint(4)) + field(2, 2, value(4, 3))), false},
        {"payload given twice",
         envelope(field(1, 0, varint(3)) + field(2, 2, value(4, 3)) + field(2, 2, value(5, 4))), false},
        {"sender forged in the request",
         envelope(field(1, 0, varint(3)) + field(2, 2, value(4, 3)) + field(3, 0, varint(9))), false},
        {"unknown field",
         envelope(field(1, 0, varint(3)) + field(2, 2, value(4, 3)) + field(12, 0, varint(1))), false},
        {"unpacked floats",
         envelope(field(1, 0, varint(3)) + field(2, 2,
                                                 field(1, 0, varint(4)) + field(5, 5, floats(1)) +
                                                     field(5, 5, floats(1)) + field(5, 5, floats(1)))),
         false},
        {"floats not a multiple of four bytes",
         envelope(field(1, 0, varint(3)) +
                  field(2, 2, field(1, 0, varint(4)) + field(5, 2, floats(3) + "x"))),
         false},
        {"negative kind",
         envelope(field(1, 0, varint(3)) + field(2, 2, field(1, 0, varint(~0ull)) + field(5, 2, floats(3)))),
         false},
        {"code past 32 bits", envelope(field(1, 0, varint((1ull << 32) + 5)) + field(2, 2, value(4, 3))),
         false},
        {"another operation after the event", canonical(7, wire::Value::QUATERNION, 4) + field(10, 2, ""),
         false},
        {"truncated", canonical(5, wire::Value::VECTOR_ARRAY, 48 * 3).substr(0, 100), false},
        {"garbage", std::string("\xff\xff\xff\xff\x0f garbage", 14), false},
    };
    for (const auto& c : cases) {
        // Senders 1 and 2 take one varint byte and 300 takes two, so the lengths written around
        // the sender must follow its size.
        for (std::int32_t sender : {1, 2, 300}) {
            SCOPED_TRACE(std::string(c.name) + ", sender " + std::to_string(sender));
            std::string out;
            const bool spliced = spliceRelayedEvent(c.frame, sender, out);
            EXPECT_EQ(spliced, c.spliced);
            // For a frame left alone only the refusal counts; what out holds then is not examined.
            if (!spliced) continue;
            const auto expected = fullRelay(c.frame, sender);
            ASSERT_TRUE(expected) << "spliced a frame the full path refuses";
            wire::RoomEnvelope received;
            ASSERT_TRUE(protocol::parseEnvelope(out.data(), out.size(), received));
            // Both sides are compared in serialized form after parsing, so the spliced bytes may
            // order their fields differently, as with "payload before code", as long as they
            // decode to the same event.
            EXPECT_EQ(received.SerializeAsString(), *expected);
        }
    }
}

}  // namespace
}  // namespace brimvale::server
