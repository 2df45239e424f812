/*
 * Runs a real HttpServer on the loopback address and talks to it through blocking sockets, so the
 * checks see what a client would receive. The server comes either from the fixture's start(), with
 * an echoing handler and an upgrade hook, or from the test itself when it needs its own handler. A
 * handler answers through the Respond it is given, at once or later from another thread. Most
 * tests read with exchange(), which depends on marker text in the answers; the byte comparison
 * keeps one connection open and reads exact lengths instead.
 */
#include "server/http/http_server.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <future>
#include <sstream>

namespace brimvale::server::http {
namespace {

namespace bhttp = boost::beast::http;
using tcp = boost::asio::ip::tcp;

// A complete WebSocket handshake for any path. Sending the same headers to a registered and an
// unregistered path shows that the path alone decides whether the socket is handed over.
std::string upgradeRequest(const std::string& path) {
    return "GET " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

class HttpServerTest : public ::testing::Test {
protected:
    void start() {
        // Port 0 lets the system pick a free port, which exchange() then asks the server for, so
        // test runs do not collide on a fixed number.
        server_ = std::make_unique<HttpServer>(
            HttpServerOptions{"127.0.0.1", 0, 2, 1024, std::chrono::seconds(5), nullptr},
            [](Request request, const std::string& client, Respond respond) {
                respond(makeResponse(200, std::string(request.target()) + " from " + client, "text/plain"));
            },
            metrics_);
        server_->addUpgradeHandler("/ws", [this](UpgradedStream stream, Request request) {
            // Stored before the answer is written, so a test that has read "taken over" finds the
            // target of its own request here.
            upgradedTarget_ = std::string(request.target());
            tcp::socket socket = stream.takeSocket();
            // The hook owns the socket now: answer it directly, as a WebSocket service would.
            boost::asio::write(socket, boost::asio::buffer(std::string("taken over")));
        });
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
    }
    std::string exchange(const std::string& raw) {
        boost::asio::io_context io;
        tcp::socket s(io);
        s.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), server_->port()));
        boost::asio::write(s, boost::asio::buffer(raw));
        std::string out;
        boost::system::error_code ec;
        char buf[4096];
        for (;;) {
            // With ec passed in, the end of the stream is reported there and not thrown, so the
            // text gathered so far is still returned.
            std::size_t n = s.read_some(boost::asio::buffer(buf), ec);
            out.append(buf, n);
            if (ec || out.find("taken over") != std::string::npos ||
                (out.find("\r\n\r\n") != std::string::npos &&
                 out.find("from 127.0.0.1") != std::string::npos)) {
                break;
            }
        }
        return out;
    }
    // Declared before server_, so it is destroyed after the server that was constructed with it.
    Metrics metrics_;
    std::unique_ptr<HttpServer> server_;
    std::string upgradedTarget_;
};

TEST_F(HttpServerTest, BindGivesThePortBeforeAnyThreadServesSoSettingsNamingItAreCompleteFirst) {
    // What brimvale-server does with the password-reset link: a setting that names the bound port,
    // written once between bind() and start() and only read by the handler threads after.
    std::string linkBase;
    server_ = std::make_unique<HttpServer>(
        HttpServerOptions{"127.0.0.1", 0, 2, 1024, std::chrono::seconds(5), nullptr},
        [&linkBase](Request, const std::string&, Respond respond) {
            respond(makeResponse(200, linkBase + " from 127.0.0.1", "text/plain"));
        },
        metrics_);
    std::string error;
    ASSERT_TRUE(server_->bind(error)) << error;
    // The options asked for port 0, so any other number shows that bind() already knows the port
    // the system chose.
    ASSERT_NE(server_->port(), 0);
    linkBase = "http://127.0.0.1:" + std::to_string(server_->port()) + "/v1/ResetPassword";
    ASSERT_TRUE(server_->start(error)) << error;
    EXPECT_NE(exchange("GET /x HTTP/1.1\r\nHost: a\r\n\r\n").find(linkBase), std::string::npos);
}

TEST_F(HttpServerTest, RequestsOnARegisteredPathHandOverTheSocketAndOthersStayPlainHttp) {
    start();
    // Comparing the whole output, not searching in it, proves that the server put no status line
    // or header of its own before the hook's bytes.
    EXPECT_EQ(exchange(upgradeRequest("/ws?room=1")), "taken over");
    // The hook is registered as "/ws", so the query plays no part in the match, yet it still
    // reaches the hook in the target.
    EXPECT_EQ(upgradedTarget_, "/ws?room=1");
    // The service on the path answers whatever comes there, also a request that is no upgrade.
    EXPECT_EQ(exchange("POST /ws HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\n{}"), "taken over");
    EXPECT_EQ(upgradedTarget_, "/ws");
    std::string plain = exchange(upgradeRequest("/other"));
    EXPECT_NE(plain.find("HTTP/1.1 200"), std::string::npos) << plain;
    EXPECT_NE(plain.find("/other from 127.0.0.1"), std::string::npos);
}

TEST_F(HttpServerTest, OversizedAndMalformedRequestsGetErrorsAndCount) {
    start();
    // The 5000-byte body exceeds the 1024 given in start(), whereas the two-byte body in the test
    // above is accepted. Neither error answer has a marker, so exchange() reads on until the
    // server closes.
    std::string big = "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'x');
    EXPECT_NE(exchange(big).find("HTTP/1.1 413"), std::string::npos);
    EXPECT_NE(exchange("NOT HTTP AT ALL\r\n\r\n").find("HTTP/1.1 400"), std::string::npos);
    // The 413 and the 400 share the "4xx" label. The fixture, and with it metrics_, is new for
    // each test, so the count is exactly 2.
    auto text = metrics_.render();
    EXPECT_NE(text.find("brimvale_http_requests_total{code=\"4xx\"} 2"), std::string::npos) << text;
}

TEST_F(HttpServerTest, StopAnswersARequestWhoseAnswerIsStillBeingPrepared) {
    std::promise<Respond> pending;
    server_ = std::make_unique<HttpServer>(
        HttpServerOptions{"127.0.0.1", 0, 1, 1024, std::chrono::seconds(5), nullptr},
        [&](Request, const std::string&, Respond respond) { pending.set_value(std::move(respond)); },
        metrics_);
    std::string error;
    ASSERT_TRUE(server_->start(error)) << error;
    auto answer =
        std::async(std::launch::async, [&] { return exchange("GET /slow HTTP/1.1\r\nHost: a\r\n\r\n"); });
    // Blocks until the handler has passed its Respond over, which guarantees that the request is
    // in progress before stop() is called.
    Respond respond = pending.get_future().get();
    std::thread late([respond = std::move(respond)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The body carries the marker that exchange() waits for.
        respond(makeResponse(200, "from 127.0.0.1 at last", "text/plain"));
        respond = nullptr;  // lets the connection go, as the backend's handlers do
    });
    // Called while the other thread is normally still in its 100 ms sleep, so the answer arrives
    // after stopping has begun.
    server_->stop();
    late.join();
    std::string text = answer.get();
    EXPECT_NE(text.find("HTTP/1.1 200"), std::string::npos) << text;
    // The HTTP/1.1 request did not ask for a close, so this header comes from the server shutting
    // down.
    EXPECT_NE(text.find("Connection: close"), std::string::npos) << text;
}

// The answers the handler below gives, by target; the test builds the same ones to know the bytes to expect.
Response answerFor(const std::string& target) {
    if (target == "/limited") {
        Response res = makeResponse(429, R"({"error":"TooManyRequests"})");
        res.set(bhttp::field::retry_after, "7");
        return res;
    }
    if (target == "/reason") {
        Response res = makeResponse(200, "fine", "text/plain");
        res.reason("Quite Fine");
        return res;
    }
    if (target == "/chunked") {
        // chunked(true) replaces the length header with chunk framing, so the client finds the end
        // of the body by the final zero-size chunk.
        Response res{bhttp::status::ok, 11};
        res.set(bhttp::field::content_type, "text/plain");
        res.body() = "sent in chunks";
        res.chunked(true);
        return res;
    }
    return makeResponse(200, R"({"code":200,"data":{"target":")" + target + R"("}})");
}

// What Beast's own serializer writes for `res` as the listener would send it.
std::string beastBytes(Response res, unsigned version, bool keepAlive) {
    // The version has to be set first, because keep_alive() picks the header by it: keeping the
    // connection needs no header in 1.1 but "keep-alive" in 1.0, and closing needs "close" in 1.1.
    res.version(version);
    res.keep_alive(keepAlive);
    std::ostringstream out;
    out << res;
    return out.str();
}

TEST_F(HttpServerTest, AnswersOnTheWireAreTheBytesBeastWouldWriteAndASecondAnswerIsDropped) {
    server_ = std::make_unique<HttpServer>(
        HttpServerOptions{"127.0.0.1", 0, 1, 1024, std::chrono::seconds(5), nullptr},
        [](Request request, const std::string&, Respond respond) {
            std::string target(request.target());
            respond(answerFor(target));
            // Were this sent, its bytes would stand at the front of what the next step,
            // "/limited", reads, and that comparison would fail.
            if (target == "/twice") respond(makeResponse(500, "a second answer must never be sent"));
        },
        metrics_);
    std::string error;
    ASSERT_TRUE(server_->start(error)) << error;

    boost::asio::io_context io;
    tcp::socket s(io);
    s.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), server_->port()));
    struct Step {
        std::string target;
        unsigned version;
        bool keepAlive;
    };
    // One keep-alive connection: every answer must end exactly where the next one begins.
    const Step steps[] = {{"/first", 11, true},  {"/twice", 11, true},   {"/limited", 11, true},
                          {"/reason", 11, true}, {"/chunked", 11, true}, {"/old-client", 10, true},
                          {"/last", 11, false}};
    for (const auto& step : steps) {
        // HTTP/1.0 closes by default and 1.1 stays open, so the header is written just where a
        // step departs from its version's default.
        std::string request = "GET " + step.target + (step.version == 10 ? " HTTP/1.0" : " HTTP/1.1") +
                              "\r\nHost: a\r\n" + (step.version == 10 ? "Connection: keep-alive\r\n" : "") +
                              (step.keepAlive ? "" : "Connection: close\r\n") + "\r\n";
        boost::asio::write(s, boost::asio::buffer(request));
        std::string expected = beastBytes(answerFor(step.target), step.version, step.keepAlive);
        // Reads exactly as many bytes as expected. A longer answer would spill into the next step,
        // and a shorter one would leave the read waiting or end it with an error.
        std::string got(expected.size(), '\0');
        boost::system::error_code ec;
        boost::asio::read(s, boost::asio::buffer(got), ec);
        ASSERT_FALSE(ec) << step.target << ": " << ec.message();
        EXPECT_EQ(got, expected) << step.target;
    }
    // After "Connection: close" the server ends the connection with nothing more.
    char extra[64];
    boost::system::error_code ec;
    // Catches surplus bytes after the last answer, which has no following step to expose them.
    std::size_t n = s.read_some(boost::asio::buffer(extra), ec);
    EXPECT_EQ(n, 0u) << std::string(extra, n);
    EXPECT_EQ(ec, boost::asio::error::eof);
}

}  // namespace
}  // namespace brimvale::server::http
