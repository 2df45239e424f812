// The realtime room service of brimvale-server: WebSocket connections that authenticate with a
// realtime token, then join the lobby, find, create, join and leave rooms and relay match events.
// Created by the server's wiring; its handlers run on the io_context's thread pool, the directory
// of rooms on one strand; each room's members and traffic under the room's own short lock.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/payload_value.h"

#include "server/realtime/match_witness.h"
#include "server/ws/token_verifier.h"
#include "server/ws/ws_connection.h"
#include "server/ws/ws_service.h"

namespace brimvale::server {

struct RoomServiceConfig {
    std::string appId;  // the application id clients must name
    std::string gameVersion = "1.0";
    WsLimits limits;  // message size, rate, send queue, heartbeat time-out (10 s)
    std::chrono::milliseconds maxBackgroundKeep{std::chrono::minutes(5)};  // cap of a client's keep request
    TokenVerifier verifyToken;
    // Whether the service re-simulates and judges the shots it relays, and what a violation does:
    // nothing beyond the log and /metrics (observe), or the end of the match against the offender.
    VerifyMode verify = VerifyMode::Off;
    unsigned verifyThreads = 2;  // the verification pool, apart from the relay threads
    // How long a player whose connection drops keeps its place in a room; 0: it leaves at once.
    std::chrono::milliseconds photonDisconnectTimeout{std::chrono::seconds(45)};
};

// One live room as other services of the server see it (the backend's match operations).
struct RoomView {
    std::string instanceId;              // unique to this room's lifetime
    std::vector<std::string> playerIds;  // user ids of the members, as their realtime tokens named them
    protocol::Properties properties;
};

struct RoomServiceCore;

class RoomService {
public:
    RoomService(boost::asio::io_context& ioc, RoomServiceConfig config);
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    // Listens on its own port (0 picks one). False with `error` set when the port cannot be bound.
    bool listen(const boost::asio::ip::tcp::endpoint& endpoint, std::string* error);
    unsigned short port() const;

    // Takes over a connection accepted elsewhere: one that still has to send its upgrade request, or
    // one whose upgrade request an HTTP listener has already read.
    void accept(WsConnection::Socket socket);
    void accept(UpgradedStream stream, WsConnection::Request request);

    // Stops listening and drops every connection.
    void stop();

    // The live room of that name, or nothing. Any thread.
    std::optional<RoomView> roomView(const std::string& name) const;

    // Events handed to a recipient's connection since the start.
    std::uint64_t eventsRelayed() const;
    std::size_t connectionCount() const;
    // The verification counters in the Prometheus text format, for /metrics.
    std::string verifyMetrics() const;

private:
    std::shared_ptr<RoomServiceCore> core_;
    WsService connections_;
};

}  // namespace brimvale::server
