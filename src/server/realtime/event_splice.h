// Builds the "event" envelope a room relays from a client's "raise event" envelope by copying the
// client's bytes, for the shapes the game sends all the time (a code and a vector, quaternion or
// vector-array payload), without decoding them into messages. Anything else, valid or not, is left
// to the full decoder. A pure function: RoomSession calls it on its strand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brimvale::server {

// True when `frame` is a valid "raise event" of a handled shape; `out` then holds the envelope the
// other members receive: the same code and payload, and `sender` as its sender. False leaves `out`
// in an unspecified state and says nothing about the frame's validity.
bool spliceRelayedEvent(std::string_view frame, std::int32_t sender, std::string& out);

}  // namespace brimvale::server
