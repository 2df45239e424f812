// Bad input against the room service from a raw WebSocket peer: malformed frames, unknown operations,
// text frames, oversized messages, floods and unauthenticated operations are answered or closed with a
// reason, and a match in another room goes on undisturbed.
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <random>

#include "e2e/realtime/realtime_fixture.h"
#include "protocol/room_rules.h"
#include "protocol/wire_codec.h"

namespace brimvale::testing {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// A blocking peer that writes whatever bytes a test wants.
class RawPeer {
public:
    explicit RawPeer(unsigned short port) : ws_(ioc_) {
        tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
        beast::get_lowest_layer(ws_).connect(endpoint);
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(5));
        // This overload, like connect above it, takes no error code and so throws on failure: a
        // server that does not answer stops the test here, not at a later expectation.
        ws_.handshake("127.0.0.1", "/realtime");
        ws_.binary(true);
    }
    // The frame type is set on each call, so one text frame does not change the sends after it. A
    // write error is dropped on purpose of the callers: the server may close while a test is still
    // writing, and what it did is then read through next() or closeReason().
    void send(const std::string& bytes, bool text = false) {
        ws_.text(text);
        boost::system::error_code ec;
        ws_.write(boost::asio::buffer(bytes), ec);
    }
    void send(const wire::RoomEnvelope& e) {
        std::string bytes;
        e.SerializeToString(&bytes);
        send(bytes);
    }
    // Next envelope; nullopt when the server closed (the reason is then in closeReason()).
    std::optional<wire::RoomEnvelope> next() {
        beast::flat_buffer buffer;
        boost::system::error_code ec;
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(5));
        ws_.read(buffer, ec);
        if (ec) return std::nullopt;
        wire::RoomEnvelope e;
        const auto data = buffer.cdata();
        // Bytes that do not parse give nullopt just as a failed read does, so a caller that must
        // tell a close apart checks closeReason() as well.
        if (!protocol::parseEnvelope(data.data(), data.size(), e)) return std::nullopt;
        return e;
    }
    // Reads until the server closes; the close reason it gave.
    std::string closeReason() {
        // Envelopes still queued ahead of the close frame are read and thrown away, because the
        // stream knows the reason only after a read has met that frame. Call it last on a peer:
        // answers not yet taken with next() are lost. The bound ends the loop even if envelopes
        // keep coming.
        for (int i = 0; i < 100000; ++i) {
            if (!next()) break;
        }
        return std::string(ws_.reason().reason.c_str());
    }
    // Only sends the request. The caller takes the auth result with next() before looking for
    // other answers, or it would mistake one for the other.
    void authenticate(const std::string& player, const std::string& token) {
        wire::RoomEnvelope e;
        auto* auth = e.mutable_authenticate();
        auth->set_app_id(kAppId);
        auth->set_app_version("1.0");
        auth->set_user_id(player);
        auto* u = auth->add_auth_values();
        u->set_key("username");
        u->set_value(player);
        auto* t = auth->add_auth_values();
        t->set_key("Token");
        t->set_value(token);
        send(e);
    }

private:
    boost::asio::io_context ioc_;
    websocket::stream<beast::tcp_stream> ws_;
};

class BadInputTest : public RealtimeFixture {
protected:
    void SetUp() override {
        auto config = defaultRoomConfig();
        // Small limits let short tests cross them: a 10000-byte message is over 4096, and 300
        // quick pings are over the burst of 100. They hold for the well-behaved players too, whose
        // 20 or 10 events stay far below.
        config.limits.maxMessageBytes = 4096;
        config.limits.ratePerSecond = 50;
        config.limits.rateBurst = 100;
        startServices(config);
    }
};

// Each kind of bad input gets a connection of its own where the server is expected to close it.
// The last block keeps one connection through several refusals, which shows that those are
// answered without closing, until the flood ends it.
TEST_F(BadInputTest, EachBadInputIsAnsweredOrClosedWithAReasonAndOtherRoomsGoOn) {
    // A match in progress in its own room.
    auto& a = connectedPlayer("A1");
    auto& b = connectedPlayer("B2");
    ASSERT_TRUE(a.client->joinOrCreateRoom("match", platform::RoomOptions{}));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("joined"); }));
    ASSERT_TRUE(b.client->joinRoom("match"));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("entered:B2"); }));
    int received = 0;
    // Counts whatever event reaches B2, whichever code or sender it has, so one leaked from a bad
    // peer would push the total past the 20 that A1 sends.
    b.client->addEventHandler([&](std::uint8_t, const protocol::PayloadValue&, std::int32_t) { ++received; });

    {
        SCOPED_TRACE("garbage bytes");
        RawPeer peer(rooms_->port());
        // The explicit length of 14 is the 13 characters written here plus the literal's closing
        // zero byte.
        peer.send(std::string("\xff\xff\xff\xff\x0f garbage", 14));
        const auto error = peer.next();
        ASSERT_TRUE(error && error->has_service_error());
        EXPECT_EQ(error->service_error().code(), protocol::kMalformedMessage);
        EXPECT_EQ(peer.closeReason(), "malformed message");
    }
    {
        SCOPED_TRACE("operation before authentication");
        RawPeer peer(rooms_->port());
        wire::RoomEnvelope e;
        e.mutable_raise_event()->set_code(5);
        peer.send(e);
        EXPECT_EQ(peer.closeReason(), "authenticate first");
    }
    {
        SCOPED_TRACE("text frame");
        RawPeer peer(rooms_->port());
        peer.send("hello", true);
        EXPECT_EQ(peer.closeReason(), "binary frames only");
    }
    {
        SCOPED_TRACE("message over the size limit");
        RawPeer peer(rooms_->port());
        peer.send(std::string(10000, 'x'));
        EXPECT_EQ(peer.next(), std::nullopt);
    }
    {
        SCOPED_TRACE("unknown operation, event outside a room, reserved event code, then a flood");
        RawPeer peer(rooms_->port());
        peer.authenticate("C3", tokenFor("C3"));
        auto ok = peer.next();
        ASSERT_TRUE(ok && ok->auth_result().ok());
        // An envelope with nothing set serializes to zero bytes. That still parses, so the answer
        // is an unknown operation and not a malformed message.
        peer.send(wire::RoomEnvelope{});
        auto unknown = peer.next();
        ASSERT_TRUE(unknown && unknown->has_service_error());
        EXPECT_EQ(unknown->service_error().code(), protocol::kUnknownOperation);

        wire::RoomEnvelope raise;
        raise.mutable_raise_event()->set_code(5);
        peer.send(raise);
        auto refused = peer.next();
        ASSERT_TRUE(refused && refused->has_operation_failed());
        EXPECT_EQ(refused->operation_failed().code(), protocol::kOperationNotAllowed);

        wire::RoomEnvelope join;
        // C3 joins the very room of the match. The refusals below are then due to the event itself
        // and not to being outside a room, and an event wrongly let through would reach B2.
        join.mutable_join_room()->set_room_name("match");
        join.mutable_join_room()->set_player_name("C3");
        peer.send(join);  // the room allows any number of players
        auto joined = peer.next();
        ASSERT_TRUE(joined && joined->has_room_joined());
        raise.mutable_raise_event()->set_code(250);
        peer.send(raise);
        auto reserved = peer.next();
        ASSERT_TRUE(reserved && reserved->has_operation_failed());
        raise.mutable_raise_event()->set_code(7);
        raise.mutable_raise_event()->mutable_payload()->set_kind(wire::Value::QUATERNION);  // no floats
        peer.send(raise);
        auto malformed = peer.next();
        ASSERT_TRUE(malformed && malformed->has_operation_failed());

        wire::RoomEnvelope ping;
        ping.mutable_ping();
        // Past the burst of 100, the other 200 pings would need four seconds at 50 per second, far
        // longer than this loop takes to write them.
        for (int i = 0; i < 300; ++i) peer.send(ping);
        bool told = false;
        // Other envelopes may come before the rate limit error, so they are skipped until it turns
        // up.
        for (int i = 0; i < 400; ++i) {
            auto e = peer.next();
            if (!e) break;
            if (e->has_service_error() && e->service_error().code() == protocol::kRateLimited) {
                told = true;
                break;
            }
        }
        EXPECT_TRUE(told);
        EXPECT_EQ(peer.closeReason(), "rate limit exceeded");
    }

    // The match goes on: events still flow between its players, none of the bad ones reached them.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(a.client->raiseEvent(8, protocol::Vector3f{1, 2, 3}));
    ASSERT_TRUE(pumpUntil([&] { return received == 20; }));
    // The wait above ends at the twentieth event; this extra time lets a surplus one arrive before
    // the exact count is checked.
    pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(received, 20);
    // The flooding peer was in the room; its close made it leave like any disconnect.
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("left:C3"); }));
}

TEST_F(BadInputTest, ARefusalTooLongForACloseFrameStillReachesTheClientAsItsCloseReason) {
    // The refusal names the client's version: two-byte characters that cross the close frame's limit.
    std::string version = "x";
    // The version is 1 + 60 * 2 = 121 bytes. A close frame holds 123 bytes of reason; "game
    // version " takes 13 and the "x" one, leaving 109 for two-byte characters. The limit so falls
    // inside the 55th, and a cut between characters gives 13 + 1 + 108 = 122 bytes. Without the
    // "x" it would fall exactly between two characters.
    for (int i = 0; i < 60; ++i) version += "\xc3\xa9";
    const std::string refusal = "game version " + version + " is not served; this service runs 1.0";
    RawPeer peer(rooms_->port());
    wire::RoomEnvelope e;
    auto* auth = e.mutable_authenticate();
    auth->set_app_id(kAppId);
    auth->set_app_version(version);
    peer.send(e);
    const auto answer = peer.next();
    ASSERT_TRUE(answer && answer->has_auth_result());
    EXPECT_EQ(answer->auth_result().reason(), refusal);
    const std::string reason = peer.closeReason();
    // The lower bound is needed because an empty reason would also pass the prefix check below.
    EXPECT_GE(reason.size(), 120u);
    EXPECT_EQ(refusal.rfind(reason, 0), 0u) << reason;
}

TEST_F(BadInputTest, MutatedFramesFromManyPeersLeaveTheServerServingOtherRooms) {
    auto& a = connectedPlayer("A1");
    auto& b = connectedPlayer("B2");
    platform::RoomOptions duel;
    duel.maxPlayers = 2;  // full once both are in: the peers below can reach it only by bad input
    ASSERT_TRUE(a.client->joinOrCreateRoom("match", duel));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("joined"); }));
    ASSERT_TRUE(b.client->joinRoom("match"));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("entered:B2"); }));
    int received = 0;
    b.client->addEventHandler([&](std::uint8_t, const protocol::PayloadValue&, std::int32_t) { ++received; });

    // Valid operations of every kind, with random bytes flipped, truncated or appended.
    std::vector<std::string> seeds;
    {
        wire::RoomEnvelope e;
        auto* create = e.mutable_create_room();
        create->mutable_options()->set_max_players(2);
        protocol::encodeProperties({{"tbl", std::int32_t{1}}},
                                   create->mutable_options()->mutable_custom_properties());
        seeds.push_back(e.SerializeAsString());
        // Cleared between seeds so that each one carries a single operation.
        e.Clear();
        e.mutable_raise_event()->set_code(5);
        protocol::encodeValue(protocol::VectorArray(48), e.mutable_raise_event()->mutable_payload());
        seeds.push_back(e.SerializeAsString());
        e.Clear();
        protocol::encodeProperties({{"isAvailable", false}},
                                   e.mutable_set_room_properties()->mutable_properties());
        seeds.push_back(e.SerializeAsString());
        e.Clear();
        e.mutable_join_random_room()->set_player_name("x");
        seeds.push_back(e.SerializeAsString());
        e.Clear();
        e.mutable_join_room()->set_room_name("match");
        seeds.push_back(e.SerializeAsString());
    }
    // The fixed seed repeats the same choices and mutations on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(2024);
    for (int p = 0; p < 8; ++p) {
        RawPeer peer(rooms_->port());
        const std::string id = "F" + std::to_string(p);
        peer.authenticate(id, tokenFor(id));
        ASSERT_TRUE(peer.next());
        // With its authentication a peer sends 41 messages, under the burst of 100, so the rate
        // limit does not cut the mutated frames short.
        for (int i = 0; i < 40; ++i) {
            std::string bytes = seeds[rng() % seeds.size()];
            switch (rng() % 3) {
                case 0:
                    // The same position can be drawn twice and a new byte can equal the old one,
                    // so some frames may stay valid.
                    for (int k = 0; k < 3; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
                    break;
                case 1:
                    // The new length runs from 0 to one less than the old, so at least one byte
                    // goes and the frame may become empty.
                    bytes.resize(rng() % bytes.size());
                    break;
                default:
                    bytes += static_cast<char>(rng());
                    break;
            }
            peer.send(bytes);
        }
    }
    // Whatever the peers did, the match in its room goes on.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(a.client->raiseEvent(7, protocol::Quaternionf{0, 0, 0, 1}));
    ASSERT_TRUE(pumpUntil([&] { return received >= 10; }));
    pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(received, 10);
    // Still two: no mutated frame brought a peer into the full room or pushed a player out.
    EXPECT_EQ(a.client->playerCount(), 2u);
    // A newcomer checks that the service still accepts and authenticates connections, beyond
    // serving those it already had.
    auto& c = connectedPlayer("C3");
    EXPECT_TRUE(c.client->isConnectedAndReady());
}

}  // namespace
}  // namespace brimvale::testing
