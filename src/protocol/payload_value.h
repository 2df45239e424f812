// Typed values carried by match events and room properties, as plain C++ types.
// Used by the realtime clients, the fakes and the room service; no engine math types, the game converts.
// Plain data: safe on any thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace brimvale::protocol {

struct Vector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Quaternionf {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

using VectorArray = std::vector<Vector3f>;

// Index order is the wire kind order: none, int, bool, string, vector, quaternion, vector array.
using PayloadValue =
    std::variant<std::monostate, std::int32_t, bool, std::string, Vector3f, Quaternionf, VectorArray>;

// Room properties by name; ordered so that iteration (and so the wire order) is deterministic.
using Properties = std::map<std::string, PayloadValue, std::less<>>;

// Equality that compares floats by their bit patterns, so NaNs and signed zeros compare as sent.
bool bitwiseEqual(const PayloadValue& a, const PayloadValue& b);

// Name of the kind held, for logs: "none", "int", "bool", "string", "vector", "quaternion", "vector array".
const char* kindName(const PayloadValue& value);

}  // namespace brimvale::protocol
