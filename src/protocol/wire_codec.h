// Conversions between the plain payload types and the generated wire messages, and envelope parsing.
// Used by the room and chat services and by their clients, on whichever thread owns the message.
// Never throws: malformed input is reported by a false return.
#pragma once

#include <cstddef>
#include <string>

#include "brimvale_wire.pb.h"
#include "protocol/payload_value.h"

namespace brimvale::protocol {

// Largest vector array accepted from the wire; a ball-state snapshot has 48 vectors.
inline constexpr std::size_t kMaxVectorArrayLength = 4096;

void encodeValue(const PayloadValue& value, wire::Value* out);

// False when the kind is unknown, the float count does not fit the kind or the array is too long.
bool decodeValue(const wire::Value& in, PayloadValue& out);

// The same checks as decodeValue, without building the value (the server relays payloads as they came).
bool validValue(const wire::Value& in);

void encodeProperties(const Properties& properties, google::protobuf::RepeatedPtrField<wire::Property>* out);

// False on an empty key or a malformed value; a key given twice keeps its last value.
bool decodeProperties(const google::protobuf::RepeatedPtrField<wire::Property>& in, Properties& out);

// Parses one frame into `out` (cleared first, its memory reused). False on malformed bytes.
bool parseEnvelope(const void* data, std::size_t size, wire::RoomEnvelope& out);
bool parseEnvelope(const void* data, std::size_t size, wire::ChatEnvelope& out);

// Serialises into `out`, replacing its content.
void serializeEnvelope(const google::protobuf::MessageLite& message, std::string& out);

}  // namespace brimvale::protocol
