// Fuzz target: one wire::Value from raw bytes (the payload of a match event or a room property), and the
// match-event payload check the game applies to every received event. The first byte is the event code.
// Contract: decodeValue and validValue agree; a decoded value encodes back to a value that decodes to the
// same bits; checkMatchPayload fits exactly the codes of the table with that kind and vector count.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "protocol/match_events.h"
#include "protocol/wire_codec.h"

namespace proto = brimvale::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t code = data[0];
    brimvale::wire::Value in;
    if (!in.ParseFromArray(data + 1, static_cast<int>(size - 1))) return 0;

    proto::PayloadValue value;
    const bool decoded = proto::decodeValue(in, value);
    FUZZ_CHECK(decoded == proto::validValue(in), "decodeValue and validValue disagree");
    if (!decoded) return 0;
    FUZZ_CHECK(static_cast<int>(value.index()) == static_cast<int>(in.kind()),
               "decoded kind differs from the wire kind");

    brimvale::wire::Value again;
    proto::encodeValue(value, &again);
    std::string bytes;
    FUZZ_CHECK(again.SerializeToString(&bytes), "encoded value does not serialise");
    brimvale::wire::Value reparsed;
    FUZZ_CHECK(reparsed.ParseFromString(bytes), "encoded value does not parse");
    proto::PayloadValue roundTrip;
    FUZZ_CHECK(proto::decodeValue(reparsed, roundTrip), "encoded value does not decode");
    FUZZ_CHECK(proto::bitwiseEqual(value, roundTrip), "value changed on its way through the wire");
    FUZZ_CHECK(proto::kindName(value) != nullptr, "kind without a name");

    const auto kind = static_cast<proto::PayloadKind>(value.index());
    const auto* array = std::get_if<proto::VectorArray>(&value);
    const std::size_t length = array ? array->size() : 0;
    const proto::PayloadCheck check = proto::checkMatchPayload(code, kind, length);
    const proto::MatchEventInfo* info = proto::findMatchEvent(code);
    if (info == nullptr) {
        FUZZ_CHECK(check == proto::PayloadCheck::UnknownCode, "unknown code accepted");
    } else if (info->kind != kind) {
        FUZZ_CHECK(check == proto::PayloadCheck::WrongKind, "payload of another kind accepted");
    } else if (kind == proto::PayloadKind::VectorArray && info->length != length) {
        FUZZ_CHECK(check == proto::PayloadCheck::WrongLength, "vector array of another length accepted");
    } else {
        FUZZ_CHECK(check == proto::PayloadCheck::Fits, "fitting payload refused");
    }
    FUZZ_CHECK(proto::payloadKindName(kind) != nullptr, "kind without a name");
    return 0;
}
