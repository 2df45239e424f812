/*
 * Reads single fields out of a parsed JSON body and checks them. Each reader treats null like a
 * missing field and writes `error` only on failure, never clearing it, so a caller can pass one
 * empty `error` through several reads, where a later failure overwrites an earlier one.
 */
#include "server/backend/request_fields.h"

namespace brimvale::server {

using nlohmann::json;

std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx. An accented letter stored as C3 A9 counts once:
    // C3 is counted, A9 is not.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

bool hasNul(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

std::optional<std::string> stringField(const nlohmann::json& body, const char* name, std::size_t minLength,
                                       std::size_t maxLength, std::optional<ApiError>& error) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) {
        if (minLength > 0) error = badParams(std::string("missing field ") + name);
        // An optional field that is absent gives an empty string, the same result as one sent as
        // "".
        return minLength > 0 ? std::nullopt : std::optional<std::string>("");
    }
    if (!it->is_string()) {
        error = badParams(std::string("field ") + name + " must be a string");
        return std::nullopt;
    }
    std::string value = it->get<std::string>();
    if (hasNul(value)) {
        error = badParams(std::string("field ") + name + " must not contain U+0000");
        return std::nullopt;
    }
    std::size_t length = characterCount(value);
    if (length < minLength || length > maxLength) {
        error = badParams(std::string("field ") + name + " must have " + std::to_string(minLength) + " to " +
                          std::to_string(maxLength) + " characters");
        return std::nullopt;
    }
    return value;
}

// A wrong type also returns the fallback, so the caller must look at `error`, not at the result.
// Numbers and the string "true" are refused.
bool boolField(const nlohmann::json& body, const char* name, bool fallback, std::optional<ApiError>& error) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) {
        error = badParams(std::string("field ") + name + " must be true or false");
        return fallback;
    }
    return it->get<bool>();
}

std::optional<std::int64_t> intField(const json& body, const char* name, std::int64_t min, std::int64_t max,
                                     std::optional<ApiError>& error) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) {
        error = badParams(std::string("missing field ") + name);
        return std::nullopt;
    }
    // A number written with a fraction, such as 3.0, is parsed as floating point and refused even
    // though it is whole.
    if (!it->is_number_integer()) {
        error = badParams(std::string("field ") + name + " must be an integer");
        return std::nullopt;
    }
    // Unsigned JSON numbers beyond int64 read as negative; check them as unsigned first.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
        error = badParams(std::string("field ") + name + " is out of range");
        return std::nullopt;
    }
    std::int64_t v = it->get<std::int64_t>();
    if (v < min || v > max) {
        error = badParams(std::string("field ") + name + " must be " + std::to_string(min) + " to " +
                          std::to_string(max));
        return std::nullopt;
    }
    return v;
}

}  // namespace brimvale::server
