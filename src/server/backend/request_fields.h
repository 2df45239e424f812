// Reading the fields of a backend request body: strings with their length limits, booleans, integers.
// Shared by the backend's operations; pure functions, any thread. A bad field sets `error` to the
// InvalidParams answer that names it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "server/backend/api_error.h"

namespace brimvale::server {

// Characters (Unicode code points) in UTF-8 text: the bytes that do not continue a sequence. Limits and
// their messages speak of characters, so a password of six accented letters is six characters long.
std::size_t characterCount(const std::string& text);

// U+0000 is refused in every text the API stores: PostgreSQL cannot hold it in a text column (it would cut
// the text there, so two keys could merge), and the same input must mean the same on every store.
bool hasNul(const std::string& text);

// A string field: nullopt with `error` set when present with another type, with U+0000, or out of bounds
// (counted in characters). A missing field is "" when `minLength` is 0, an error otherwise.
std::optional<std::string> stringField(const nlohmann::json& body, const char* name, std::size_t minLength,
                                       std::size_t maxLength, std::optional<ApiError>& error);

bool boolField(const nlohmann::json& body, const char* name, bool fallback, std::optional<ApiError>& error);

// A required integer field within [min, max].
std::optional<std::int64_t> intField(const nlohmann::json& body, const char* name, std::int64_t min,
                                     std::int64_t max, std::optional<ApiError>& error);

}  // namespace brimvale::server
