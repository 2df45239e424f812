// The wiring's services: the server URL it accepts, and each kind's clients as the game receives them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "wiring/services.h"

namespace brimvale::wiring {
namespace {

// Checks which server URLs and service names are accepted, and what the offline and network
// services hand out. The URL test runs a table through ServerAddress::parse, while the services
// tests build each kind directly from an address. Network calls report their outcome through
// continuations, so the last test keeps calling poll until one arrives.
TEST(ServerAddress, ParsesHostAndPortAndRefusesTheRest) {
    struct Case {
        const char* url;
        const char* host;  // nullptr: refused
        // Refused rows carry a 0 here that is not compared.
        std::uint16_t port;
        bool tls = false;
    };
    // The rows sit on both sides of each rule: ports 1 and 65535 pass while 0 and 65536 do not,
    // and a lone trailing slash passes while /v1 does not. An IPv6 host keeps its brackets.
    const Case cases[] = {
        {"http://127.0.0.1:8080", "127.0.0.1", 8080},
        {"http://localhost:1/", "localhost", 1},
        {"http://[::1]:65535", "[::1]", 65535},
        {"127.0.0.1:8080", nullptr, 0},  // no scheme
        {"https://127.0.0.1:8080", "127.0.0.1", 8080, true},
        {"https://localhost:443/", "localhost", 443, true},
        {"ftp://127.0.0.1:8080", nullptr, 0},
        {"https//127.0.0.1:8080", nullptr, 0},
        {"http://127.0.0.1", nullptr, 0},  // no port
        {"http://127.0.0.1:0", nullptr, 0},
        {"http://127.0.0.1:65536", nullptr, 0},
        {"http://127.0.0.1:80x", nullptr, 0},
        {"http://:8080", nullptr, 0},
        {"http://127.0.0.1:8080/v1", nullptr, 0},  // a path
        {"", nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto a = ServerAddress::parse(c.url, error);
        if (c.host == nullptr) {
            EXPECT_FALSE(a) << c.url;
            EXPECT_NE(error.find(c.url), std::string::npos) << "the reason names the URL: " << error;
            // A refused URL has no address to look into, so the field checks below must be
            // skipped.
            continue;
        }
        ASSERT_TRUE(a) << c.url << ": " << error;
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
        EXPECT_EQ(a->tls, c.tls) << c.url;
        EXPECT_TRUE(a->caFile.empty()) << "the URL never names a CA file";
    }
}

TEST(ServiceKind, IsNamedOfflineFakesOrNetwork) {
    EXPECT_EQ(serviceKindNamed("offline"), ServiceKind::Offline);
    EXPECT_EQ(serviceKindNamed("fakes"), ServiceKind::Fakes);
    EXPECT_EQ(serviceKindNamed("network"), ServiceKind::Network);
    // Names are matched with their case, so a capital letter makes the name unknown.
    EXPECT_FALSE(serviceKindNamed("Network"));
}

TEST(Services, OfflineHasNoClients) {
    auto s = makeOfflineServices();
    EXPECT_EQ(s->kind(), ServiceKind::Offline);
    EXPECT_EQ(s->backend(), nullptr);
    EXPECT_EQ(s->realtime(), nullptr);
    EXPECT_EQ(s->chat(), nullptr);
    // Callers can poll whatever kind they hold without first asking whether it has clients.
    s->poll();  // nothing to do, and no harm
}

TEST(Services, NetworkClientsConnectToTheServersAddress) {
    auto s = makeNetworkServices({"127.0.0.1", 4567, false, {}});
    ASSERT_NE(s->backend(), nullptr);
    ASSERT_NE(s->realtime(), nullptr);
    ASSERT_NE(s->chat(), nullptr);
    // Realtime and chat share the server's port and are told apart by path alone; the id passed in
    // becomes the user id of the realtime login.
    const platform::RealtimeSettings r = s->realtimeSettings("P1");
    EXPECT_EQ(r.host, "127.0.0.1");
    EXPECT_EQ(r.port, 4567);
    EXPECT_EQ(r.path, "/realtime");
    EXPECT_EQ(r.authValues.userId, "P1");
    const platform::ChatSettings c = s->chatSettings("P1");
    EXPECT_EQ(c.port, 4567);
    EXPECT_EQ(c.path, "/chat");
}

TEST(Services, NetworkBackendCallsEndInTheErrorContinuationWhenNoServerListens) {
    // Port 1 on loopback: nothing listens there, so the call is refused at once.
    auto s = makeNetworkServices({"127.0.0.1", 1, false, {}});
    std::vector<platform::BackendError> errors;
    // The success continuation does nothing, so an unexpected login would run into the deadline
    // and fail on the count below.
    s->backend()->loginWithCustomId(
        {"T", "x", true}, [](const platform::LoginResult&) {},
        [&](const platform::BackendError& e) { errors.push_back(e); });
    // A steady clock, so that a change of the system time cannot stretch or cut the ten seconds.
    // The limit only matters when no error arrives, as the loop ends at the first one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (errors.empty() && std::chrono::steady_clock::now() < deadline) {
        s->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Exactly one: a single failed call must not report its error twice.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "ConnectionFailed");
}

}  // namespace
}  // namespace brimvale::wiring
