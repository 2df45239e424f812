/*
 * Checks how the HTTP backend client reports failures, using loopback ports that refuse a
 * connection or never answer, and how the wire functions turn an answer into data or an error. A
 * client call returns at once and its outcome arrives later in a continuation run by poll(), so
 * the tests first check that nothing has happened yet and then poll. The wire tests need no
 * connection and pass answer bodies in directly.
 */
#include "platform/net/backend_http_client.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <thread>

#include "platform/net/backend_wire.h"

namespace brimvale::platform {
namespace {

using tcp = boost::asio::ip::tcp;

// Polls like a game loop until `done` or `limit` passes.
template <typename Pred>
bool pollUntil(BackendService& service, Pred done,
               std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        service.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more after the loop, so a result that came with the last poll counts even if the
    // limit passed meanwhile.
    return done();
}

std::uint16_t unusedPort() {
    boost::asio::io_context io;
    // Port 0 lets the system choose a free port, which is then read back from the acceptor.
    tcp::acceptor a(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();  // closed again when `a` goes: nothing listens there
}

TEST(BackendHttpClient, RefusedConnectionEndsInTheErrorContinuation) {
    BackendHttpClient client({"127.0.0.1", unusedPort(), std::chrono::milliseconds(2000), {}});
    int successes = 0;
    std::vector<BackendError> errors;
    client.loginWithCustomId(
        {"T", "x", true}, [&](const LoginResult&) { ++successes; },
        [&](const BackendError& e) { errors.push_back(e); });
    EXPECT_TRUE(errors.empty()) << "never inside the call";
    ASSERT_TRUE(pollUntil(client, [&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].code, "ConnectionFailed");
    // Zero because no HTTP answer was received that could have carried a status.
    EXPECT_EQ(errors[0].httpStatus, 0);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(client.pendingCalls(), 0);
}

TEST(BackendHttpClient, SilentServerEndsInATimeout) {
    boost::asio::io_context io;
    // Listens but never accepts. The system still completes the connection from the backlog, so
    // the client gets connected and waits for an answer, which yields a timeout and not a refusal.
    tcp::acceptor silent(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    BackendHttpClient client(
        {"127.0.0.1", silent.local_endpoint().port(), std::chrono::milliseconds(200), {}});
    std::vector<BackendError> errors;
    client.sendRecoveryEmail({"T", "a@b.example"}, nullptr,
                             [&](const BackendError& e) { errors.push_back(e); });
    ASSERT_TRUE(pollUntil(client, [&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].code, "Timeout");
    // Further polls after the error show that it is reported a single time.
    for (int i = 0; i < 20; ++i) client.poll();
    EXPECT_EQ(errors.size(), 1u);
}

TEST(BackendHttpClient, CallsNeedingALoginFailLaterWithoutOne) {
    BackendHttpClient client({"127.0.0.1", unusedPort(), std::chrono::milliseconds(500), {}});
    std::string code;
    client.getUserData({}, nullptr, [&](const BackendError& e) { code = e.code; });
    EXPECT_TRUE(code.empty());
    // One poll is enough, as the missing login is found without waiting for the network.
    client.poll();
    EXPECT_EQ(code, "NotLoggedIn");
}

TEST(BackendWire, AnswersAreSplitIntoDataOrAnErrorWithoutThrowing) {
    BackendError error;
    auto data = wire::readAnswer(200, R"({"code":200,"status":"OK","data":{"x":1}})", error);
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)["x"], 1);
    EXPECT_FALSE(wire::readAnswer(
        409, R"({"error":"EmailAddressNotAvailable","errorMessage":"EmailAddressNotAvailable"})", error));
    EXPECT_EQ(error.message, "EmailAddressNotAvailable");
    EXPECT_EQ(error.httpStatus, 409);
    // The last body is valid JSON but has no data, so a good status and code alone do not make an
    // answer usable.
    for (const char* bad : {"", "<html>", "[1]", R"({"code":200})"}) {
        EXPECT_FALSE(wire::readAnswer(200, bad, error)) << bad;
        EXPECT_EQ(error.code, "MalformedAnswer");
    }
    LoginResult login;
    EXPECT_FALSE(wire::fromJson(nlohmann::json{{"playerId", "P"}}, login));
    GetUserDataResult record;
    // The value under "k" is a bare number, and one such entry makes the whole record fail.
    EXPECT_FALSE(wire::fromJson(nlohmann::json{{"playerId", "P"}, {"data", {{"k", 5}}}}, record));
}

}  // namespace
}  // namespace brimvale::platform
