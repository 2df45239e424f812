// The server's WebSocket frame reader and writer: client frames whole, split at every byte, several in
// one read, fragmented with control frames between, over the size limit, and the protocol errors that
// end a connection with a close code and reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/ws/ws_frame_reader.h"

namespace brimvale::server {
namespace {

// Hand-encodes client frames, feeds them to WsFrameReader in reads of a chosen size and compares
// the reported events, then checks the exact bytes that appendWsFrame and appendWsClose produce.
// clientFrame and binary build the input and pattern fills the payloads. feed stands in for the
// connection: it keeps one reader and one buffer for the whole stream and turns events into Seen
// records. Most reader tests go through feed, so the reader's state has to survive from one read
// to the next. The writer tests need no reader and compare headers and payloads directly.
constexpr unsigned char kMask[4] = {0x37, 0xfa, 0x21, 0x3d};

// A client frame: masked, with the length in its shortest form unless `lengthBytes` forces one.
std::string clientFrame(std::uint8_t first, std::string_view payload, int lengthBytes = 0,
                        bool masked = true) {
    std::string f;
    f += static_cast<char>(first);
    const std::uint8_t maskBit = masked ? 0x80 : 0x00;
    const auto n = payload.size();
    // A payload of 125 bytes fits the 7-bit field, 126 needs two extra bytes and 70000 needs
    // eight.
    if (lengthBytes == 0) lengthBytes = n < 126 ? 1 : (n <= 0xFFFF ? 2 : 8);
    if (lengthBytes == 1) {
        f += static_cast<char>(maskBit | n);
    } else if (lengthBytes == 2) {
        // 126 in the 7-bit field announces a two-byte length. Forcing it for "abc" gives 0xFE 0x00
        // 0x03, a length that is longer than it need be.
        f += static_cast<char>(maskBit | 126);
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n & 0xFF);
    } else {
        f += static_cast<char>(maskBit | 127);
        // The length goes out most significant byte first: 70000 is 0x11170, sent as 00 00 00 00
        // 00 01 11 70.
        for (int shift = 56; shift >= 0; shift -= 8)
            f += static_cast<char>((static_cast<std::uint64_t>(n) >> shift) & 0xFF);
    }
    // The count is needed because kMask has no terminating zero.
    if (masked) f.append(reinterpret_cast<const char*>(kMask), 4);
    // The mask index starts at 0 for each frame's payload, so a reader must restart it for each
    // fragment too.
    for (std::size_t i = 0; i < n; ++i) {
        f += masked ? static_cast<char>(payload[i] ^ kMask[i % 4]) : payload[i];
    }
    return f;
}

std::string binary(std::string_view payload) {
    return clientFrame(0x82, payload);
}

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17 and so on. As 7 is odd, the values repeat only after
// 256 bytes, so a lost or shifted byte shows up in a comparison.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

// One reported event, with its own copy of the payload so that it outlives the buffer and the
// reader in feed. For an Error, payload holds the error text.
struct Seen {
    WsFrameKind kind;
    std::string payload;
    std::uint16_t code = 0;
};

// Feeds `bytes` as a socket would, `chunk` bytes per read, keeping unparsed bytes as the connection does;
// collects what the reader reports until the end or an error.
std::vector<Seen> feed(const std::string& bytes, std::size_t chunk, std::size_t maxMessage = 1 << 20,
                       std::string* error = nullptr) {
    WsFrameReader reader(maxMessage);
    std::vector<Seen> seen;
    std::string buffer;
    // substr shortens the last read when fewer than `chunk` bytes remain. `chunk` must not be
    // zero, or the loop would never advance.
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        buffer += bytes.substr(at, chunk);
        std::size_t begin = 0;
        for (;;) {
            // A fresh event for each call, so no field is carried over from the previous frame.
            WsFrameEvent event;
            const auto used = reader.next(buffer.data() + begin, buffer.size() - begin, event);
            // An error is handled before `used` is looked at, and returning here also skips the
            // check for leftover bytes, since the rest of the stream is abandoned.
            if (event.kind == WsFrameKind::Error) {
                seen.push_back({event.kind, event.error, event.code});
                if (error) *error = event.error;
                return seen;
            }
            if (used == 0) {
                // `wanted` is a total counted from `begin`, not the number of bytes still missing,
                // so it has to exceed what is already there. A smaller value would tell the
                // connection to go on with bytes the reader has just found too few.
                if (event.wanted) {
                    EXPECT_GT(event.wanted, buffer.size() - begin);
                }
                break;
            }
            begin += used;
            // Bytes can be consumed with nothing to report; `begin` still moves on, but no record
            // is added.
            if (event.kind != WsFrameKind::None) {
                seen.push_back({event.kind, std::string(event.payload), event.code});
            }
        }
        // Consumed bytes are dropped once per read, after the inner loop, because `begin` is an
        // offset into the buffer as it stood during that loop.
        buffer.erase(0, begin);
    }
    EXPECT_TRUE(buffer.empty()) << "bytes left over";
    return seen;
}

TEST(WsFrameReader, MessagesArriveWholeWhateverTheReadsSplitThem) {
    // Lengths in all three encodings, and several frames in one stream.
    const std::string small = pattern(5);
    const std::string medium = pattern(620);
    const std::string large = pattern(70000);
    const std::string stream = binary(small) + binary("") + binary(medium) + binary(large) + binary(small);
    // One byte per read puts a break at every position, including inside the length and the mask;
    // stream.size() delivers all five frames in a single read.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
                              std::size_t{4096}, stream.size()}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        const auto seen = feed(stream, chunk);
        ASSERT_EQ(seen.size(), 5u);
        const std::string expected[] = {small, "", medium, large, small};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(seen[i].kind, WsFrameKind::Message);
            EXPECT_EQ(seen[i].payload, expected[i]) << "message " << i;
        }
    }
}

TEST(WsFrameReader, FragmentsAreJoinedWithControlFramesBetweenThem) {
    const std::string stream = clientFrame(0x02, "abc") + clientFrame(0x89, "are you there") +
                               clientFrame(0x00, "def") + clientFrame(0x8A, "") + clientFrame(0x80, "gh") +
                               binary("next");
    for (std::size_t chunk : {std::size_t{1}, std::size_t{5}, stream.size()}) {
        // Six frames give four events: the ping and the pong are reported while the message is
        // still open, and the three fragments come out as one message when 0x80 ends it. The
        // "next" payload shows that the joined text does not leak into the following message.
        const auto seen = feed(stream, chunk);
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0].kind, WsFrameKind::Ping);
        EXPECT_EQ(seen[0].payload, "are you there");
        EXPECT_EQ(seen[1].kind, WsFrameKind::Pong);
        EXPECT_EQ(seen[2].kind, WsFrameKind::Message);
        EXPECT_EQ(seen[2].payload, "abcdefgh");
        EXPECT_EQ(seen[3].payload, "next");
    }
}

TEST(WsFrameReader, TextMessagesAreReportedAsText) {
    WsFrameReader reader(100);
    // Calls the reader directly because Seen has no text flag. The frame is 2 + 4 + 5 = 11 bytes,
    // and one call must take them all.
    auto frame = clientFrame(0x81, "hello");
    WsFrameEvent event;
    ASSERT_EQ(reader.next(frame.data(), frame.size(), event), frame.size());
    EXPECT_EQ(event.kind, WsFrameKind::Message);
    EXPECT_TRUE(event.text);
}

TEST(WsFrameReader, CloseFramesGiveTheirCodeAndReason) {
    // The literal is split because a hex escape takes every hex digit after it: joined, \xe8 would
    // swallow the b of "bye".
    std::string withCode =
        "\x03\xe8"
        "bye";  // 1000
    auto seen = feed(clientFrame(0x88, withCode), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, WsFrameKind::Close);
    EXPECT_EQ(seen[0].code, kWsCloseNormal);
    EXPECT_EQ(seen[0].payload, "bye");
    // An empty close payload is legal and carries no code, so the reader supplies
    // kWsCloseNoStatus.
    seen = feed(clientFrame(0x88, ""), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, kWsCloseNoStatus);
}

TEST(WsFrameReader, AMessageOverTheLimitIsRefusedAsSoonAsItsHeaderArrives) {
    // The limit below is 1000. The second case stays under it in each frame, but 600 + 401 = 1001,
    // so the reader has to add up the fragments.
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t payloadAfter;  // bytes of payload after the header that breaks the limit
    } cases[] = {
        {"one frame", binary(pattern(1001)), 1001},
        {"fragments adding up", clientFrame(0x02, pattern(600)) + clientFrame(0x80, pattern(401)), 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the bytes up to the end of the over-long header: the reader must not wait for the payload.
        std::string error;
        // For the single frame this leaves an 8-byte header: 2 bytes, a 2-byte length and the
        // 4-byte mask. A reader that waited for the payload would report nothing and leave those
        // bytes in the buffer.
        const auto seen = feed(c.bytes.substr(0, c.bytes.size() - c.payloadAfter), 1, 1000, &error);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().kind, WsFrameKind::Error);
        EXPECT_EQ(seen.back().code, kWsCloseTooBig);
    }
    // Exactly at the limit is fine.
    const auto seen = feed(binary(pattern(1000)), 100, 1000);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].payload.size(), 1000u);
}

TEST(WsFrameReader, ProtocolErrorsEndTheStreamWithCode1002AndAReason) {
    // The first byte selects many of the errors: 0x83 and 0x8B carry opcodes 3 and 11, 0xC2 sets
    // bit 0x40, and 0x09 is a ping without the final bit. In the close payloads 0x03ed is 1005 and
    // 0x03e7 is 999.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"unknown data opcode", clientFrame(0x83, "x"), "unknown opcode"},
        {"unknown control opcode", clientFrame(0x8B, "x"), "unknown opcode"},
        {"reserved bit", clientFrame(0xC2, "x"), "reserved bits set"},
        {"unmasked", clientFrame(0x82, "x", 0, false), "client frames must be masked"},
        {"fragmented ping", clientFrame(0x09, "x"), "fragmented control frame"},
        {"long ping", clientFrame(0x89, pattern(126)), "control frame too long"},
        {"continuation first", clientFrame(0x80, "x"), "continuation without a message"},
        {"message inside a message", clientFrame(0x02, "a") + binary("b"),
         "new message inside a fragmented one"},
        {"16-bit length for a short frame", clientFrame(0x82, "abc", 2), "length not in its shortest form"},
        {"64-bit length for a medium frame", clientFrame(0x82, pattern(300), 8),
         "length not in its shortest form"},
        {"close of one byte", clientFrame(0x88, "x"), "close frame of one byte"},
        {"close with a reserved code", clientFrame(0x88, std::string("\x03\xed", 2)), "bad close code"},
        {"close with code 999", clientFrame(0x88, std::string("\x03\xe7", 2)), "bad close code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The good frame in front shows that messages completed before the error are still
        // delivered.
        const auto seen = feed(binary("before") + c.bytes + binary("after"), 1, 1 << 20, &error);
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front().payload, "before");
        EXPECT_EQ(seen.back().kind, WsFrameKind::Error);
        EXPECT_EQ(seen.back().code, kWsCloseProtocolError);
        // The reason is compared word for word, so rewording it in the reader means changing this
        // table.
        EXPECT_EQ(error, c.reason);
    }
}

TEST(WsFrameWriter, ServerFramesAreUnmaskedWithTheShortestLength) {
    struct Case {
        std::size_t size;
        // Built with an explicit length, since a plain literal would end at its first zero byte.
        std::string header;
    } cases[] = {
        {0, std::string("\x82\x00", 2)},
        {125, std::string("\x82\x7d", 2)},
        {126, std::string("\x82\x7e\x00\x7e", 4)},
        {65535, std::string("\x82\x7e\xff\xff", 4)},
        {65536, std::string("\x82\x7f\x00\x00\x00\x00\x00\x01\x00\x00", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Existing output must be kept, as the writer appends; the 6 below is the length of
        // "prefix".
        std::string out = "prefix";
        const auto payload = pattern(c.size);
        appendWsFrame(out, WsOpcode::Binary, payload);
        ASSERT_EQ(out.size(), 6 + c.header.size() + c.size);
        EXPECT_EQ(out.substr(6, c.header.size()), c.header);
        EXPECT_EQ(out.substr(6 + c.header.size()), payload);
    }
    std::string close;
    appendWsClose(close, kWsClosePolicy, std::string(200, 'r'));
    ASSERT_EQ(close.size(), 2 + 2 + kWsMaxCloseReason);  // a control frame holds 125 bytes
    // 0x7d is 125, the 2-byte code plus 123 bytes of reason, and 0x03f0 is 1008.
    EXPECT_EQ(close.substr(0, 4), std::string("\x88\x7d\x03\xf0", 4));
}

TEST(WsFrameWriter, ALongCloseReasonIsCutAtACharacterBoundary) {
    // The reason must stay valid UTF-8: a client drops a close reason that is not.
    struct Case {
        std::string reason;
        // The reason has room for 123 bytes. With 122 letters and a two-byte character the cut
        // would fall inside that character, so it is dropped whole and 122 remain; 121 letters and
        // the same character fill exactly 123.
        std::size_t kept;
    } cases[] = {
        {std::string(122, 'a') + "\xc3\xa9", 122},             // a two-byte character across the cut
        {std::string(121, 'a') + "\xe2\x82\xac", 121},         // three bytes
        {std::string(120, 'a') + "\xf0\x9f\x8e\xb1xyz", 120},  // four bytes
        {std::string(121, 'a') + "\xc3\xa9" + "tail", 123},    // the character ends right at the cut
        {"\xc3\xa9t\xc3\xa9", 5},                              // short reasons stay whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        std::string close;
        appendWsClose(close, kWsClosePolicy, c.reason);
        ASSERT_EQ(close.size(), 2 + 2 + c.kept);
        // The length byte counts the 2-byte code as well, and its top bit stays clear because
        // server frames are unmasked.
        EXPECT_EQ(static_cast<unsigned char>(close[1]), 2 + c.kept);
        EXPECT_EQ(close.substr(4), c.reason.substr(0, c.kept));
    }
}

}  // namespace
}  // namespace brimvale::server
