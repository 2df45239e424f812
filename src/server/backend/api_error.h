// The backend API's error answers: an HTTP status, a stable machine-readable code and a message.
// Codes are part of the API (docs/backend-api.md); clients compare them, never the messages, except
// "EmailAddressNotAvailable", whose message is the code itself.
#pragma once

#include <cstdint>
#include <string>

namespace brimvale::server {

struct ApiError {
    unsigned status = 500;
    std::string code;
    std::string message;
    std::int64_t retryAfterSeconds = 0;  // set for 429
};

inline ApiError badParams(std::string message) {
    return {400, "InvalidParams", std::move(message)};
}
inline ApiError internalError() {
    return {500, "InternalError", "The server could not complete the request"};
}

}  // namespace brimvale::server
