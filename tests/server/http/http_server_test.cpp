#include "server/http/http_server.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <future>

namespace brimvale::server::http {
namespace {

namespace bhttp = boost::beast::http;
using tcp = boost::asio::ip::tcp;

std::string upgradeRequest(const std::string& path) {
    return "GET " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

class HttpServerTest : public ::testing::Test {
protected:
    void start() {
        server_ = std::make_unique<HttpServer>(
            HttpServerOptions{"127.0.0.1", 0, 2, 1024, std::chrono::seconds(5)},
            [](Request request, const std::string& client, Respond respond) {
                respond(makeResponse(200, std::string(request.target()) + " from " + client, "text/plain"));
            },
            metrics_);
        server_->addUpgradeHandler("/ws", [this](tcp::socket socket, Request request) {
            upgradedTarget_ = std::string(request.target());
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
    Metrics metrics_;
    std::unique_ptr<HttpServer> server_;
    std::string upgradedTarget_;
};

TEST_F(HttpServerTest, UpgradeOnARegisteredPathHandsOverTheSocketAndOthersStayPlainHttp) {
    start();
    EXPECT_EQ(exchange(upgradeRequest("/ws?room=1")), "taken over");
    EXPECT_EQ(upgradedTarget_, "/ws?room=1");
    std::string plain = exchange(upgradeRequest("/other"));
    EXPECT_NE(plain.find("HTTP/1.1 200"), std::string::npos) << plain;
    EXPECT_NE(plain.find("/other from 127.0.0.1"), std::string::npos);
}

TEST_F(HttpServerTest, OversizedAndMalformedRequestsGetErrorsAndCount) {
    start();
    std::string big = "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'x');
    EXPECT_NE(exchange(big).find("HTTP/1.1 413"), std::string::npos);
    EXPECT_NE(exchange("NOT HTTP AT ALL\r\n\r\n").find("HTTP/1.1 400"), std::string::npos);
    auto text = metrics_.render();
    EXPECT_NE(text.find("brimvale_http_requests_total{code=\"4xx\"} 2"), std::string::npos) << text;
}

TEST_F(HttpServerTest, StopAnswersARequestWhoseAnswerIsStillBeingPrepared) {
    std::promise<Respond> pending;
    server_ = std::make_unique<HttpServer>(
        HttpServerOptions{"127.0.0.1", 0, 1, 1024, std::chrono::seconds(5)},
        [&](Request, const std::string&, Respond respond) { pending.set_value(std::move(respond)); },
        metrics_);
    std::string error;
    ASSERT_TRUE(server_->start(error)) << error;
    auto answer =
        std::async(std::launch::async, [&] { return exchange("GET /slow HTTP/1.1\r\nHost: a\r\n\r\n"); });
    Respond respond = pending.get_future().get();
    std::thread late([respond = std::move(respond)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        respond(makeResponse(200, "from 127.0.0.1 at last", "text/plain"));
        respond = nullptr;  // lets the connection go, as the backend's handlers do
    });
    server_->stop();
    late.join();
    std::string text = answer.get();
    EXPECT_NE(text.find("HTTP/1.1 200"), std::string::npos) << text;
    EXPECT_NE(text.find("Connection: close"), std::string::npos) << text;
}

}  // namespace
}  // namespace brimvale::server::http
