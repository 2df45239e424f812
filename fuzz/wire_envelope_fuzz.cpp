// Fuzz target: one realtime room frame or chat frame as the services and their clients receive it (the
// first byte's low bit chooses which), then every payload value and property list inside it.
// Contract: a parsed envelope serialises to bytes that parse to the same envelope; the values and
// property lists it holds decode exactly when they are valid, and decode to what they encode.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "protocol/wire_codec.h"

namespace proto = brimvale::protocol;
namespace wire = brimvale::wire;

namespace {

void checkValue(const wire::Value& in) {
    proto::PayloadValue value;
    const bool decoded = proto::decodeValue(in, value);
    FUZZ_CHECK(decoded == proto::validValue(in), "decodeValue and validValue disagree");
    if (!decoded) return;
    wire::Value again;
    proto::encodeValue(value, &again);
    proto::PayloadValue roundTrip;
    FUZZ_CHECK(proto::decodeValue(again, roundTrip), "encoded value does not decode");
    FUZZ_CHECK(proto::bitwiseEqual(value, roundTrip), "value changed on its way through the wire");
}

void checkProperties(const google::protobuf::RepeatedPtrField<wire::Property>& in) {
    bool allValid = true;
    for (const auto& p : in) {
        checkValue(p.value());
        allValid = allValid && !p.key().empty() && proto::validValue(p.value());
    }
    proto::Properties properties;
    const bool decoded = proto::decodeProperties(in, properties);
    FUZZ_CHECK(decoded == allValid, "property list accepted or refused against its entries");
    if (!decoded) return;
    google::protobuf::RepeatedPtrField<wire::Property> again;
    proto::encodeProperties(properties, &again);
    proto::Properties roundTrip;
    FUZZ_CHECK(proto::decodeProperties(again, roundTrip), "encoded properties do not decode");
    FUZZ_CHECK(roundTrip.size() == properties.size(), "property count changed");
    for (const auto& [key, value] : properties) {
        auto it = roundTrip.find(key);
        FUZZ_CHECK(it != roundTrip.end() && proto::bitwiseEqual(value, it->second), "property changed");
    }
}

void checkRoom(const wire::RoomEnvelope& e) {
    switch (e.body_case()) {
        case wire::RoomEnvelope::kJoinRandomRoom:
            checkProperties(e.join_random_room().expected_properties());
            break;
        case wire::RoomEnvelope::kCreateRoom:
            checkProperties(e.create_room().options().custom_properties());
            break;
        case wire::RoomEnvelope::kJoinOrCreateRoom:
            checkProperties(e.join_or_create_room().options().custom_properties());
            break;
        case wire::RoomEnvelope::kSetRoomProperties:
            checkProperties(e.set_room_properties().properties());
            break;
        case wire::RoomEnvelope::kRaiseEvent:
            checkValue(e.raise_event().payload());
            break;
        case wire::RoomEnvelope::kRoomJoined:
            checkProperties(e.room_joined().properties());
            break;
        case wire::RoomEnvelope::kPropertiesChanged:
            checkProperties(e.properties_changed().properties());
            break;
        case wire::RoomEnvelope::kEvent:
            checkValue(e.event().payload());
            break;
        default:
            break;
    }
}

// Serialise, parse again and serialise again: the two byte strings and the two messages are the same.
template <typename Envelope>
void checkRoundTrip(const Envelope& parsed) {
    std::string first;
    proto::serializeEnvelope(parsed, first);
    Envelope again;
    FUZZ_CHECK(proto::parseEnvelope(first.data(), first.size(), again), "serialised envelope does not parse");
    std::string second;
    proto::serializeEnvelope(again, second);
    FUZZ_CHECK(first == second, "envelope changed on a second trip through the wire");
    FUZZ_CHECK(again.body_case() == parsed.body_case(), "envelope body changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool chat = (data[0] & 1) != 0;
    if (chat) {
        static wire::ChatEnvelope envelope;  // reused, as the sessions reuse theirs
        if (!proto::parseEnvelope(data + 1, size - 1, envelope)) return 0;
        checkRoundTrip(envelope);
    } else {
        static wire::RoomEnvelope envelope;
        if (!proto::parseEnvelope(data + 1, size - 1, envelope)) return 0;
        checkRoundTrip(envelope);
        checkRoom(envelope);
    }
    return 0;
}
