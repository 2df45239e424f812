// The room service's own WebSocket layer against a peer that writes raw bytes: the upgrade answer and
// its refusals, frames packed into one write or split over many (a first frame riding with the upgrade
// request, a message larger than one read, fragments with a ping between them), and the close codes
// that end a stream.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "e2e/realtime/realtime_fixture.h"
#include "protocol/wire_codec.h"

namespace brimvale::testing {
namespace {

// A blocking TCP peer with a receive time-out, so that a server that stays silent fails the test.
class RawSocket {
public:
    // Failure to connect is kept in connected_ and not thrown. TCP_NODELAY sends small writes at
    // once; without it the kernel could gather the byte-by-byte writes of the framing test into
    // larger segments.
    explicit RawSocket(unsigned short port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawSocket() { ::close(fd_); }
    // A copy would close the same descriptor twice.
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return connected_; }
    // Keeps the kernel from taking much of what the server sends while the test does not read.
    void setReceiveBuffer(int bytes) { ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes); }
    // send() may take only part of the data, so the loop continues from where it stopped.
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
    // would kill the test process. Errors end the write silently; the test notices them when it
    // reads.
    void write(const std::string& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const auto n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<std::size_t>(n);
        }
    }
    // Exactly `n` bytes; nullopt at the end of the stream or after the time-out.
    std::optional<std::string> read(std::size_t n) {
        // One recv() may bring more than was asked for. The surplus stays in buffer_ for the next
        // call, so a frame that arrives together with the HTTP head is not lost.
        while (buffer_.size() < n) {
            char chunk[4096];
            const auto got = ::recv(fd_, chunk, sizeof chunk, 0);
            // Zero means the server closed the stream and a negative value an error or the
            // time-out; callers get nullopt for both.
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
        std::string out = buffer_.substr(0, n);
        buffer_.erase(0, n);
        return out;
    }
    // The HTTP head of the server's answer.
    std::string readHead() {
        // Reading one byte at a time through read() stops right behind the blank line and leaves
        // any frames after it in the buffer. If the stream ends early, the part received so far is
        // returned, which the callers can print.
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos) {
            auto c = read(1);
            if (!c) break;
            head += *c;
        }
        return head;
    }
    // True when the server ended the stream (and nothing more came).
    bool endOfStream() { return !read(1).has_value() && eof(); }

private:
    // Tells a closed stream from a silent one after read() gave nullopt for either: at the end of
    // a stream recv() keeps returning 0, while a time-out returns -1.
    bool eof() {
        char c;
        return ::recv(fd_, &c, 1, 0) == 0;
    }
    int fd_ = -1;
    bool connected_ = false;
    std::string buffer_;
};

// The default key is fixed, so the accept value that the server must derive from it is fixed too
// and can be compared as text. Each extra header must bring its own line ending, because the final
// one here closes the head.
std::string upgradeRequest(const std::string& extraHeaders = "", const std::string& version = "13",
                           const std::string& key = "dGhlIHNhbXBsZSBub25jZQ==") {
    return "GET /realtime HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: " +
           key + "\r\nSec-WebSocket-Version: " + version + "\r\n" + extraHeaders + "\r\n";
}

// Builds one masked frame. The first byte is given whole: its top bit marks the last fragment and
// its low four bits are the opcode, so 0x82 is a complete binary message and 0x02 the start of a
// fragmented one.
std::string clientFrame(std::uint8_t first, const std::string& payload) {
    static constexpr unsigned char kMask[4] = {0x11, 0x92, 0x5e, 0xc3};
    std::string f(1, static_cast<char>(first));
    const auto n = payload.size();
    // The length takes the shortest of three forms, with the top bit of the second byte as the
    // mask flag. A payload of 5 gives 0x85.
    if (n < 126) {
        f += static_cast<char>(0x80 | n);
    } else if (n <= 0xFFFF) {
        // A payload of 300 gives 0xFE, then 0x01 0x2C.
        f += static_cast<char>(0x80 | 126);
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n & 0xFF);
    } else {
        // A payload of 71680 gives 0xFF, then eight bytes, highest first, that end in 01 18 00.
        f += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) f += static_cast<char>((n >> shift) & 0xFF);
    }
    f.append(reinterpret_cast<const char*>(kMask), 4);
    // The mask index starts at 0 for each frame, also for the later fragments of one message.
    for (std::size_t i = 0; i < n; ++i) f += static_cast<char>(payload[i] ^ kMask[i % 4]);
    return f;
}

std::string binary(const wire::RoomEnvelope& e) {
    return clientFrame(0x82, e.SerializeAsString());
}

// The final-fragment bit is not kept, so each value is one frame as it arrived and nothing is put
// together from fragments.
struct ServerFrame {
    std::uint8_t opcode = 0;
    std::string payload;
};

// Reads one frame in the layout clientFrame writes, but without a mask. A stream that ends or
// stays silent partway through gives nullopt.
std::optional<ServerFrame> readFrame(RawSocket& s) {
    auto head = s.read(2);
    if (!head) return std::nullopt;
    const auto b0 = static_cast<unsigned char>((*head)[0]);
    const auto b1 = static_cast<unsigned char>((*head)[1]);
    EXPECT_EQ(b1 & 0x80, 0) << "server frames are not masked";
    std::uint64_t n = b1 & 0x7F;
    if (n >= 126) {
        auto ext = s.read(n == 126 ? 2 : 8);
        if (!ext) return std::nullopt;
        n = 0;
        // Highest byte first: 01 2C becomes 1 * 256 + 44 = 300. The cast keeps bytes from 0x80 up
        // from turning negative and spoiling the sum.
        for (char c : *ext) n = (n << 8) | static_cast<unsigned char>(c);
    }
    auto payload = s.read(static_cast<std::size_t>(n));
    if (!payload) return std::nullopt;
    return ServerFrame{static_cast<std::uint8_t>(b0 & 0x0F), *payload};
}

// The next room envelope, skipping nothing: a control frame here fails the caller's expectations.
std::optional<wire::RoomEnvelope> readEnvelope(RawSocket& s) {
    auto frame = readFrame(s);
    if (!frame || frame->opcode != 0x2) return std::nullopt;
    wire::RoomEnvelope e;
    if (!protocol::parseEnvelope(frame->payload.data(), frame->payload.size(), e)) return std::nullopt;
    return e;
}

class WsFramingTest : public RealtimeFixture {
protected:
    // The token is made for the same player as the username, and the id and version are the ones
    // the service accepts; a mismatch in any of them would be refused.
    wire::RoomEnvelope authenticate(const std::string& player) {
        wire::RoomEnvelope e;
        auto* auth = e.mutable_authenticate();
        auth->set_app_id(kAppId);
        auth->set_app_version("1.0");
        auto* u = auth->add_auth_values();
        u->set_key("username");
        u->set_value(player);
        auto* t = auth->add_auth_values();
        t->set_key("Token");
        t->set_value(tokenFor(player));
        return e;
    }
};

// Builds an event of `floats` numbers, three to a vector: 3 gives a single vector, 48 * 3 an array
// of 48. The values are code * 100000 + i, so code 31 starts at 3100000 and events of different
// codes share no value at the sizes used here.
wire::RoomEnvelope event(std::uint32_t code, std::size_t floats) {
    wire::RoomEnvelope e;
    auto* payload = e.mutable_raise_event()->mutable_payload();
    e.mutable_raise_event()->set_code(code);
    payload->set_kind(floats == 3 ? wire::Value::VECTOR : wire::Value::VECTOR_ARRAY);
    for (std::size_t i = 0; i < floats; ++i)
        payload->add_floats(static_cast<std::uint32_t>(code * 100000 + i));
    return e;
}

TEST_F(WsFramingTest, FramesPackedIntoOneWriteOrSplitOverManyReachTheRoomInOrder) {
    // A1 is a real client that records what the room passes on, while the raw peer below does the
    // sending.
    auto& a = connectedPlayer("A1");
    ASSERT_TRUE(a.client->joinOrCreateRoom("match", platform::RoomOptions{}));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("joined"); }));
    std::vector<std::pair<std::uint8_t, std::size_t>> received;  // code, vectors
    a.client->addEventHandler([&](std::uint8_t code, const protocol::PayloadValue& value, std::int32_t) {
        const auto* array = std::get_if<protocol::VectorArray>(&value);
        // A payload that is not an array counts as one vector.
        received.emplace_back(code, array ? array->size() : 1);
    });

    RawSocket peer(rooms_->port());
    ASSERT_TRUE(peer.connected());
    // The first frame rides in the same write as the upgrade request.
    peer.write(upgradeRequest() + binary(authenticate("R9")));
    const auto head = peer.readHead();
    EXPECT_NE(head.find("HTTP/1.1 101"), std::string::npos) << head;
    EXPECT_NE(head.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo="), std::string::npos) << head;
    // The authentication was sent before the upgrade was answered, so this reply shows that the
    // server kept the bytes behind the request head and read them as a frame.
    auto ok = readEnvelope(peer);
    ASSERT_TRUE(ok && ok->auth_result().ok());
    wire::RoomEnvelope join;
    join.mutable_join_room()->set_room_name("match");
    join.mutable_join_room()->set_player_name("R9");
    peer.write(binary(join));
    auto joined = readEnvelope(peer);
    ASSERT_TRUE(joined && joined->has_room_joined());

    // The code doubles as a sequence number: 0 to 29 for the packed events, 30 for the snapshot,
    // 31 for the large message, 32 for the fragmented one and 33 for the last, 34 in all.
    std::uint32_t code = 0;
    // Thirty events in one write.
    std::string packed;
    for (int i = 0; i < 30; ++i) packed += binary(event(code++, 3));
    peer.write(packed);
    // A snapshot written byte by byte.
    for (char c : binary(event(code++, 48 * 3))) peer.write(std::string(1, c));
    // A message several times the size of one read, in three writes with pauses.
    const auto big = binary(event(code++, 3 * 1700));
    for (std::size_t part = 0; part < 3; ++part) {
        peer.write(big.substr(part * big.size() / 3, big.size() / 3 + (part == 2 ? big.size() % 3 : 0)));
        // The pause gives the server time to read each part by itself; otherwise several could be
        // waiting together.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One event in three fragments, a ping between them.
    const auto bytes = event(code++, 3 * 48).SerializeAsString();
    // 0x02 opens the message without ending it, 0x89 is a complete ping, 0x00 continues the
    // message and 0x80 ends it. The cuts at bytes 100 and 300 fall inside the envelope, so no
    // fragment can be parsed alone.
    peer.write(clientFrame(0x02, bytes.substr(0, 100)) + clientFrame(0x89, "are you there") +
               clientFrame(0x00, bytes.substr(100, 200)) + clientFrame(0x80, bytes.substr(300)));
    // The pong must be the very next frame. An event sent back to its sender would arrive first
    // and fail the opcode check.
    auto pong = readFrame(peer);
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, 0xA);
    EXPECT_EQ(pong->payload, "are you there");
    // And a last one after all that.
    peer.write(binary(event(code++, 3)));

    ASSERT_TRUE(pumpUntil([&] { return received.size() == code; }));
    // The wait above required exactly `code` entries, so the index stays in range and equals the
    // expected code.
    for (std::uint32_t i = 0; i < code; ++i) EXPECT_EQ(received[i].first, i);
    EXPECT_EQ(received[30].second, 48u);
    EXPECT_EQ(received[31].second, 1700u);
    EXPECT_EQ(received[32].second, 48u);
}

TEST_F(WsFramingTest, UpgradeRequestsThatAreNotWebSocketAreRefusedWithAStatus) {
    // The POST carries correct upgrade headers, so only its method is at fault; the last two cases
    // are GET requests with one bad header value each.
    const struct {
        const char* name;
        std::string request;
        const char* status;
    } cases[] = {
        {"plain GET", "GET /realtime HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 400"},
        {"POST",
         "POST /realtime HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
         "Content-Length: 0\r\n\r\n",
         "HTTP/1.1 400"},
        {"malformed key", upgradeRequest("", "13", "short"), "HTTP/1.1 400"},
        {"old protocol version", upgradeRequest("", "8"), "HTTP/1.1 426"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawSocket peer(rooms_->port());
        peer.write(c.request);
        const auto head = peer.readHead();
        // rfind with position 0 matches only at the very start, so this compares the status line's
        // beginning.
        EXPECT_EQ(head.rfind(c.status, 0), 0u) << head;
        if (std::string(c.status) == "HTTP/1.1 426") {
            // A refusal over the version must also name the one the server speaks.
            EXPECT_NE(head.find("Sec-WebSocket-Version: 13"), std::string::npos);
        }
    }
}

TEST_F(WsFramingTest, BrokenFramesAndClosesEndTheStreamWithTheirCloseCode) {
    // The first frame is written by hand because clientFrame always masks. In 0x83 the opcode is
    // 3, which the protocol leaves unassigned. The last case sends close code 4000 as the bytes 0F
    // A0 and expects it back with no reason.
    const struct {
        const char* name;
        std::string frame;
        std::uint16_t code;
        const char* reason;
    } cases[] = {
        {"unmasked frame", std::string("\x82\x01x", 3), 1002, "client frames must be masked"},
        {"unknown opcode", clientFrame(0x83, "x"), 1002, "unknown opcode"},
        {"continuation first", clientFrame(0x80, "x"), 1002, "continuation without a message"},
        {"message over the limit", clientFrame(0x82, std::string(70 * 1024, 'x')), 1009, "message too big"},
        {"the peer closes", clientFrame(0x88, std::string("\x0f\xa0", 2)), 4000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawSocket peer(rooms_->port());
        peer.write(upgradeRequest());
        ASSERT_NE(peer.readHead().find("101"), std::string::npos);
        peer.write(c.frame);
        auto close = readFrame(peer);
        ASSERT_TRUE(close);
        EXPECT_EQ(close->opcode, 0x8);
        // Guards the two index reads and the substr below, which need the code's two bytes.
        ASSERT_GE(close->payload.size(), 2u);
        EXPECT_EQ((static_cast<unsigned char>(close->payload[0]) << 8) |
                      static_cast<unsigned char>(close->payload[1]),
                  c.code);
        EXPECT_EQ(close->payload.substr(2), c.reason);
        EXPECT_TRUE(peer.endOfStream());
    }
}

class SendQueueTest : public WsFramingTest {
protected:
    // Starts the services with its own limits instead of running the inherited set-up. The raw
    // peers send no heartbeats, so the time-out is raised to keep it from ending the streams
    // before the queue limit does.
    void SetUp() override {
        auto config = defaultRoomConfig();
        config.limits.heartbeatTimeout = std::chrono::seconds(10);
        config.limits.maxQueuedBytes = 256 * 1024;  // the frame bound (100000) is far away
        startServices(config);
    }
    // An authenticated peer in room "flood".
    std::unique_ptr<RawSocket> inRoom(const std::string& player) {
        // Held by pointer because a RawSocket can be neither copied nor moved.
        auto peer = std::make_unique<RawSocket>(rooms_->port());
        peer->write(upgradeRequest() + binary(authenticate(player)));
        EXPECT_NE(peer->readHead().find("HTTP/1.1 101"), std::string::npos);
        auto ok = readEnvelope(*peer);
        EXPECT_TRUE(ok && ok->auth_result().ok());
        wire::RoomEnvelope join;
        join.mutable_join_or_create_room()->set_room_name("flood");
        join.mutable_join_or_create_room()->set_player_name(player);
        // Set explicitly so that the first peer creates a room that the second can enter.
        join.mutable_join_or_create_room()->mutable_options()->set_is_open(true);
        peer->write(binary(join));
        // The peer that creates the room may get other envelopes before "joined", so up to ten are
        // read and passed over.
        for (int i = 0; i < 10; ++i) {
            auto e = readEnvelope(*peer);
            if (!e || e->has_room_joined()) break;
        }
        return peer;
    }
};

TEST_F(SendQueueTest, APeerThatStopsReadingLargeFramesIsClosedOnceItsQueueHoldsTooManyBytes) {
    auto sender = inRoom("S1");
    auto reader = inRoom("R2");
    reader->setReceiveBuffer(64 * 1024);
    // 400 events of 48 KB for a peer that reads none of them: far more than the kernel buffers hold.
    const auto big = binary(event(7, 3 * 4000));
    // The frame must stay below the size at which a message is refused as too big, or the sender
    // would be closed and the queue never filled.
    ASSERT_LT(big.size(), 64u * 1024);
    // About 19 MB in all against a queue of 256 KB, which has room for only some five such frames.
    for (int i = 0; i < 400; ++i) sender->write(big);

    int events = 0;
    std::optional<ServerFrame> close;
    // The limit lies above the 400 events, so the loop can reach a close frame even behind all of
    // them. Events already on their way are read first and counted.
    for (int i = 0; i < 500; ++i) {
        auto frame = readFrame(*reader);
        if (!frame) break;
        if (frame->opcode == 0x8) {
            close = std::move(frame);
            break;
        }
        ++events;
    }
    ASSERT_TRUE(close) << events << " events and no close frame";
    EXPECT_EQ(close->payload.substr(2), "send queue overflow");
    // Fewer than were sent: the stream was cut off and not merely closed after delivering
    // everything.
    EXPECT_LT(events, 400);
}

}  // namespace
}  // namespace brimvale::testing
