// Rules of the realtime room and chat services that both the server and the clients' fakes apply:
// event code range, operation result codes, random-join matching and the chat status numbers.
// Pure functions and constants; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/payload_value.h"

namespace brimvale::protocol {

// Event codes 0..199 belong to the game; 200 and above are the service's own.
inline constexpr std::uint32_t kMaxGameEventCode = 199;

// Result codes of room operations (OperationFailed.code).
enum RoomErrorCode : std::int32_t {
    kInvalidOperation = -2,
    kOperationNotAllowed = -3,
    kInvalidArgument = -4,
    kGameIdAlreadyExists = 32766,
    kGameFull = 32765,
    kGameClosed = 32764,
    kNoMatchFound = 32760,
    kGameDoesNotExist = 32758,
};

// Close and error codes of both services (ServiceError.code and the WebSocket close reason).
enum ServiceErrorCode : std::int32_t {
    kMalformedMessage = 1,
    kUnknownOperation = 2,
    kNotAuthenticated = 3,
    kRateLimited = 4,
    kAuthenticationFailed = 5,
    kSendQueueOverflow = 6,
    kHeartbeatTimeout = 7,
    kBackgroundTimeout = 8,
    kReplacedByNewLogin = 9,
};

// Online status numbers of the chat service.
enum ChatStatus : std::int32_t {
    kStatusOffline = 0,
    kStatusInvisible = 1,
    kStatusOnline = 2,
    kStatusAway = 3,
    kStatusDoNotDisturb = 4,
    kStatusLookingForGroup = 5,
    kStatusPlaying = 6,
};
inline constexpr std::int32_t kMaxChatStatus = kStatusPlaying;

// A random join matches a room when every expected property is one of the room's lobby-visible
// properties and holds an equal value (floats compared bit for bit).
bool matchesExpectedProperties(const Properties& roomProperties,
                               const std::vector<std::string>& lobbyProperties, const Properties& expected);

// Whether a random join may enter a room at all, before properties are compared.
bool joinableAtRandom(bool isVisible, bool isOpen, std::uint32_t maxPlayers, std::uint32_t playerCount,
                      std::uint32_t wantedMaxPlayers);

}  // namespace brimvale::protocol
