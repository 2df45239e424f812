// Fuzz target: the bytes a WebSocket client sends to the room and chat services, through the server's
// frame reader. The first byte sets the size limit and how the bytes arrive (all at once, or in pieces
// as a socket may deliver them). Contract: the reader never reads or writes past what it was given, never
// hands on a message above the limit, and the events do not depend on how the bytes were split.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "server/ws/ws_frame_reader.h"

namespace bs = brimvale::server;

namespace {

struct Seen {
    bs::WsFrameKind kind;
    bool text;
    std::string payload;
    std::uint16_t code;
    bool operator==(const Seen&) const = default;
};

// Feeds `input` to a fresh reader, `chunk` bytes more at a time (0: all at once), the way WsConnection
// does: unread bytes stay at the front of its buffer and the next read is appended behind them.
std::vector<Seen> readAll(const std::string& input, std::size_t maxMessage, std::size_t chunk) {
    bs::WsFrameReader reader(maxMessage);
    std::vector<Seen> seen;
    std::vector<char> buffer;  // exactly the bytes not used yet, so ASan sees any read past them
    std::size_t fed = 0;
    while (true) {
        const std::size_t more = chunk == 0 ? input.size() - fed : std::min(chunk, input.size() - fed);
        buffer.insert(buffer.end(), input.begin() + static_cast<std::ptrdiff_t>(fed),
                      input.begin() + static_cast<std::ptrdiff_t>(fed + more));
        fed += more;
        while (true) {
            std::vector<char> exact(buffer);  // a copy of the exact size for each call
            bs::WsFrameEvent event;
            const std::size_t used = reader.next(exact.data(), exact.size(), event);
            FUZZ_CHECK(used <= exact.size(), "reader used more bytes than it was given");
            if (event.kind == bs::WsFrameKind::Error) {
                FUZZ_CHECK(used == 0, "an error used bytes");
                FUZZ_CHECK(event.code != 0 && event.error != nullptr && *event.error != '\0',
                           "error without code");
                seen.push_back({event.kind, false, event.error, event.code});
                return seen;
            }
            if (used == 0) {
                FUZZ_CHECK(event.kind == bs::WsFrameKind::None, "an event without bytes");
                FUZZ_CHECK(event.wanted == 0 || event.wanted > exact.size(), "wanted bytes already there");
                break;
            }
            if (event.kind == bs::WsFrameKind::Message) {
                FUZZ_CHECK(event.payload.size() <= maxMessage, "message above the limit handed on");
            }
            if (event.kind == bs::WsFrameKind::Ping || event.kind == bs::WsFrameKind::Pong ||
                event.kind == bs::WsFrameKind::Close) {
                FUZZ_CHECK(event.payload.size() <= 125, "control frame payload above 125 bytes");
            }
            if (event.kind != bs::WsFrameKind::None) {
                seen.push_back({event.kind, event.text, std::string(event.payload), event.code});
            }
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
            // The reader unmasked in place: the rest of the buffer must be what came in.
        }
        if (fed == input.size()) break;
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t maxMessage = 16u + (data[0] & 0x0F) * 64u;  // 16 .. 976 bytes
    // 1 .. 7 bytes per read split every header; larger reads split payloads and join several frames.
    const std::size_t chunk = (data[0] >> 4) < 8 ? 1u + (data[0] >> 4) : 64u * ((data[0] >> 4) - 7u);
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<Seen> whole = readAll(input, maxMessage, 0);
    const std::vector<Seen> pieces = readAll(input, maxMessage, chunk);
    FUZZ_CHECK(whole == pieces, "events depend on how the bytes were split");
    return 0;
}
