// Payload values and envelopes survive the wire bit for bit; malformed bytes are refused, never thrown.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"

namespace brimvale::protocol {
namespace {

// Takes a value the whole way: encoded into an event, serialized to bytes, parsed and decoded
// again. The event code 5 plays no part in the result. A failed parse or decode is recorded as a
// test failure, but the helper still returns whatever back holds by then.
PayloadValue roundTrip(const PayloadValue& value) {
    wire::RoomEnvelope out;
    out.mutable_event()->set_code(5);
    encodeValue(value, out.mutable_event()->mutable_payload());
    std::string bytes;
    serializeEnvelope(out, bytes);
    wire::RoomEnvelope in;
    EXPECT_TRUE(parseEnvelope(bytes.data(), bytes.size(), in));
    PayloadValue back;
    EXPECT_TRUE(decodeValue(in.event().payload(), back));
    return back;
}

// Makes a float from its exact bits, which is how the tests get a NaN with a chosen payload.
float fromBits(std::uint32_t u) {
    return std::bit_cast<float>(u);
}

TEST(WireCodec, EveryPayloadKindRoundTripsBitExactly) {
    // The exponent bits are all ones and the fraction is not zero, which makes a NaN; the low bits
    // are there to show whether the wire keeps them. The next value is the smallest positive
    // denormal, which would become 0 if denormals were flushed.
    const float nanWithPayload = fromBits(0x7fc12345u);
    const float denormal = fromBits(0x00000001u);
    const std::vector<PayloadValue> values = {
        std::monostate{},
        std::int32_t{1},
        std::int32_t{std::numeric_limits<std::int32_t>::min()},
        true,
        false,
        std::string("You poted cue ball"),
        std::string("3-10 \xc3\xa9\xe4\xb8\xad"),
        Vector3f{-0.0f, nanWithPayload, denormal},
        Quaternionf{0.1f, -0.2f, std::numeric_limits<float>::infinity(), 0.97f},
        VectorArray{},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(kindName(v));
        const auto back = roundTrip(v);
        // Plain == would not do: a NaN is unequal to itself, and -0.0 equals 0.0.
        EXPECT_TRUE(bitwiseEqual(v, back));
        EXPECT_EQ(v.index(), back.index());
    }
    // Checks the sign of negative zero through signbit, so this case does not lean on bitwiseEqual
    // being right.
    const auto back = roundTrip(Vector3f{-0.0f, 0, 0});
    EXPECT_TRUE(std::signbit(std::get<Vector3f>(back).x));
}

TEST(WireCodec, SnapshotOfFortyEightRandomVectorsRoundTripsBitExactly) {
    // The fixed seed gives the same 144 floats on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    VectorArray snapshot(48);
    for (auto& v : snapshot) {
        v = Vector3f{fromBits(rng()), fromBits(rng()), fromBits(rng())};  // any bit pattern, NaNs included
    }
    const auto back = roundTrip(snapshot);
    // An ASSERT, because std::get would throw on another alternative.
    ASSERT_TRUE(std::holds_alternative<VectorArray>(back));
    const auto& array = std::get<VectorArray>(back);
    ASSERT_EQ(array.size(), 48u);
    // Compares raw bytes so that NaNs count as equal when their bits are. This depends on Vector3f
    // having no padding, whose bytes could differ by chance.
    EXPECT_EQ(std::memcmp(array.data(), snapshot.data(), sizeof(Vector3f) * 48), 0);
}

TEST(WireCodec, ValuesWhoseFloatCountDoesNotFitTheirKindAreRefused) {
    struct Case {
        wire::Value::Kind kind;
        int floats;
    };
    // A vector needs 3 floats, a quaternion 4, an array a multiple of 3, and Int and None take
    // none. The last case has no floats at all, so there the unknown kind 42 alone must cause the
    // refusal.
    const Case cases[] = {{wire::Value::VECTOR, 2},       {wire::Value::QUATERNION, 3},
                          {wire::Value::VECTOR_ARRAY, 4}, {wire::Value::INT, 1},
                          {wire::Value::NONE, 3},         {static_cast<wire::Value::Kind>(42), 0}};
    for (const auto& c : cases) {
        wire::Value v;
        v.set_kind(c.kind);
        for (int i = 0; i < c.floats; ++i) v.add_floats(0);
        PayloadValue out;
        EXPECT_FALSE(decodeValue(v, out)) << c.kind << " with " << c.floats;
        // The check without decoding must agree with decodeValue.
        EXPECT_FALSE(validValue(v));
    }
}

TEST(WireCodec, GarbageBytesAreRefusedWithoutThrowing) {
    std::mt19937 rng(11);
    int refused = 0;
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 63; the zero fill only sets the size before random bytes replace
        // it.
        std::string bytes(rng() % 64, '\0');
        for (auto& b : bytes) b = static_cast<char>(rng());
        wire::RoomEnvelope e;
        if (!parseEnvelope(bytes.data(), bytes.size(), e)) {
            ++refused;
            continue;
        }
        // What parses must still decode safely.
        if (e.has_event()) {
            PayloadValue v;
            (void)decodeValue(e.event().payload(), v);
        }
    }
    // Guards the test itself: if parseEnvelope accepted nearly everything, the loop above would
    // still pass.
    EXPECT_GT(refused, 1000);
    // Random bytes might never hit this case, so a message that ends too early is tried on its
    // own.
    const std::string truncated = "\x42\x10\x08";
    wire::RoomEnvelope e;
    EXPECT_FALSE(parseEnvelope(truncated.data(), truncated.size(), e));
}

TEST(WireCodec, PropertiesRoundTripAndEmptyKeysAreRefused) {
    const Properties props = {{"tbl", std::int32_t{4}}, {"isAvailable", true}};
    google::protobuf::RepeatedPtrField<wire::Property> wireProps;
    encodeProperties(props, &wireProps);
    Properties back;
    ASSERT_TRUE(decodeProperties(wireProps, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(bitwiseEqual(back.at("tbl"), PayloadValue{std::int32_t{4}}));
    // The two good properties are still in the list, so one bad entry has to fail the whole
    // decode.
    wireProps.Add()->set_key("");
    EXPECT_FALSE(decodeProperties(wireProps, back));
}

TEST(RoomRules, ExpectedPropertiesMatchOnlyLobbyVisibleEqualValues) {
    // "secret" is in the room but not in the lobby list, so expecting it fails even with the equal
    // value 1.
    const Properties room = {{"tbl", std::int32_t{2}}, {"isAvailable", true}, {"secret", std::int32_t{1}}};
    const std::vector<std::string> lobby = {"tbl", "isAvailable"};
    struct Case {
        const char* what;
        Properties expected;
        bool matches;
    };
    // An empty expectation matches. In the refused cases a single property is at fault, and
    // {"tbl", true} against the Int 2 shows that a value of another kind is no match.
    const Case cases[] = {
        {"equal table and available", {{"tbl", std::int32_t{2}}, {"isAvailable", true}}, true},
        {"nothing expected", {}, true},
        {"other table", {{"tbl", std::int32_t{3}}, {"isAvailable", true}}, false},
        {"not available", {{"tbl", std::int32_t{2}}, {"isAvailable", false}}, false},
        {"same number of another kind", {{"tbl", true}}, false},
        {"property not lobby-visible", {{"secret", std::int32_t{1}}}, false},
        {"property the room lacks", {{"mode", std::int32_t{1}}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesExpectedProperties(room, lobby, c.expected), c.matches) << c.what;
}

TEST(RoomRules, RandomJoinSkipsInvisibleClosedAndFullRooms) {
    // Both flags must be true, and one player of two leaves a seat. A maximum of 0 means no limit,
    // so 50 players do not fill the room. In the last case a final argument of 2 rules out a room
    // for 4, although three seats are free.
    EXPECT_TRUE(joinableAtRandom(true, true, 2, 1, 0));
    EXPECT_FALSE(joinableAtRandom(false, true, 2, 1, 0));
    EXPECT_FALSE(joinableAtRandom(true, false, 2, 1, 0));
    EXPECT_FALSE(joinableAtRandom(true, true, 2, 2, 0));
    EXPECT_TRUE(joinableAtRandom(true, true, 0, 50, 0));
    EXPECT_FALSE(joinableAtRandom(true, true, 4, 1, 2));
}

}  // namespace
}  // namespace brimvale::protocol
