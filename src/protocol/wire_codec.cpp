/*
 * Translates payload values and property maps to and from their protobuf messages, and turns whole
 * envelopes into bytes and back. The variant's index selects the wire kind when encoding, and the
 * wire kind selects the alternative when decoding. Floats travel as their 32-bit patterns in one
 * repeated field shared by vectors, quaternions and vector arrays, so the number of entries has to
 * agree with the kind. The property functions run the value functions once per entry.
 */
#include "protocol/wire_codec.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace brimvale::protocol {
namespace {

// Copies the representation instead of converting the number: 1.0f becomes 0x3F800000, not 1.
// Negative zero and NaN payloads therefore survive the round trip.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
float fromBits(std::uint32_t u) {
    return std::bit_cast<float>(u);
}

void addVector(const Vector3f& v, google::protobuf::RepeatedField<std::uint32_t>* floats) {
    floats->Add(bits(v.x));
    floats->Add(bits(v.y));
    floats->Add(bits(v.z));
}

template <typename Envelope>
bool parseAny(const void* data, std::size_t size, Envelope& out) {
    // Clearing before the size test means an oversized frame leaves `out` empty rather than
    // holding the previous message.
    out.Clear();
    // ParseFromArray takes an int, so a larger size must be refused before the cast below can
    // change its value.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    return out.ParseFromArray(data, static_cast<int>(size));
}

}  // namespace

void encodeValue(const PayloadValue& value, wire::Value* out) {
    // Callers may reuse a message; without this, addVector would append to the floats of the
    // earlier value.
    out->Clear();
    // The case numbers are positions in the PayloadValue variant, so reordering its alternatives
    // means changing the cases here too.
    switch (value.index()) {
        case 0:
            out->set_kind(wire::Value::NONE);
            break;
        case 1:
            out->set_kind(wire::Value::INT);
            out->set_int_value(std::get<1>(value));
            break;
        case 2:
            out->set_kind(wire::Value::BOOL);
            out->set_bool_value(std::get<2>(value));
            break;
        case 3:
            out->set_kind(wire::Value::STRING);
            out->set_string_value(std::get<3>(value));
            break;
        case 4:
            out->set_kind(wire::Value::VECTOR);
            addVector(std::get<4>(value), out->mutable_floats());
            break;
        case 5: {
            const auto& q = std::get<5>(value);
            out->set_kind(wire::Value::QUATERNION);
            auto* floats = out->mutable_floats();
            floats->Reserve(4);
            floats->Add(bits(q.x));
            floats->Add(bits(q.y));
            floats->Add(bits(q.z));
            floats->Add(bits(q.w));
            break;
        }
        case 6: {
            const auto& array = std::get<6>(value);
            out->set_kind(wire::Value::VECTOR_ARRAY);
            auto* floats = out->mutable_floats();
            // Three floats per vector: an array of 48 reserves 144 entries up front, which avoids
            // regrowing while addVector appends.
            floats->Reserve(static_cast<int>(array.size() * 3));
            for (const auto& v : array) addVector(v, floats);
            break;
        }
        default:
            // Reached only by a variant left valueless by an exception; the message then stays
            // cleared.
            break;
    }
}

// Each case checks the float count before assigning, so a false return leaves `out` as it was.
bool decodeValue(const wire::Value& in, PayloadValue& out) {
    const auto& f = in.floats();
    const auto count = static_cast<std::size_t>(f.size());
    switch (in.kind()) {
        case wire::Value::NONE:
            if (count != 0) return false;
            out = std::monostate{};
            return true;
        case wire::Value::INT:
            if (count != 0) return false;
            // The explicit type picks the variant's int alternative.
            out = std::int32_t{in.int_value()};
            return true;
        case wire::Value::BOOL:
            if (count != 0) return false;
            out = in.bool_value();
            return true;
        case wire::Value::STRING:
            if (count != 0) return false;
            out = in.string_value();
            return true;
        case wire::Value::VECTOR:
            if (count != 3) return false;
            out = Vector3f{fromBits(f[0]), fromBits(f[1]), fromBits(f[2])};
            return true;
        case wire::Value::QUATERNION:
            if (count != 4) return false;
            out = Quaternionf{fromBits(f[0]), fromBits(f[1]), fromBits(f[2]), fromBits(f[3])};
            return true;
        case wire::Value::VECTOR_ARRAY: {
            // Twelve floats make 4 vectors and 13 are rejected, while zero floats give a valid
            // empty array. The limit is tested before the allocation below, so a count from the
            // wire cannot size an oversized array.
            if (count % 3 != 0 || count / 3 > kMaxVectorArrayLength) return false;
            VectorArray array(count / 3);
            for (std::size_t i = 0; i < array.size(); ++i) {
                array[i] =
                    Vector3f{fromBits(f[static_cast<int>(3 * i)]), fromBits(f[static_cast<int>(3 * i + 1)]),
                             fromBits(f[static_cast<int>(3 * i + 2)])};
            }
            out = std::move(array);
            return true;
        }
        default:
            return false;
    }
}

// The conditions mirror those in decodeValue kind by kind; a change to one has to be made in the
// other, or values accepted here would fail to decode later.
bool validValue(const wire::Value& in) {
    const auto count = static_cast<std::size_t>(in.floats().size());
    switch (in.kind()) {
        case wire::Value::NONE:
        case wire::Value::INT:
        case wire::Value::BOOL:
        case wire::Value::STRING:
            return count == 0;
        case wire::Value::VECTOR:
            return count == 3;
        case wire::Value::QUATERNION:
            return count == 4;
        case wire::Value::VECTOR_ARRAY:
            return count % 3 == 0 && count / 3 <= kMaxVectorArrayLength;
        default:
            return false;
    }
}

void encodeProperties(const Properties& properties, google::protobuf::RepeatedPtrField<wire::Property>* out) {
    out->Clear();
    for (const auto& [key, value] : properties) {
        auto* p = out->Add();
        p->set_key(key);
        encodeValue(value, p->mutable_value());
    }
}

bool decodeProperties(const google::protobuf::RepeatedPtrField<wire::Property>& in, Properties& out) {
    // On failure `out` keeps the entries decoded before the bad one, so callers must not use it
    // after a false return.
    out.clear();
    for (const auto& p : in) {
        if (p.key().empty()) return false;
        // Starts a fresh value per entry, because the previous one has been moved into the map.
        PayloadValue value;
        if (!decodeValue(p.value(), value)) return false;
        out.insert_or_assign(p.key(), std::move(value));
    }
    return true;
}

bool parseEnvelope(const void* data, std::size_t size, wire::RoomEnvelope& out) {
    return parseAny(data, size, out);
}

bool parseEnvelope(const void* data, std::size_t size, wire::ChatEnvelope& out) {
    return parseAny(data, size, out);
}

void serializeEnvelope(const google::protobuf::MessageLite& message, std::string& out) {
    out.clear();
    message.SerializeToString(&out);
}

}  // namespace brimvale::protocol
