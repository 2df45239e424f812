// The backend tried as a hostile or careless client would: texts the stores cannot hold alike, limits
// under concurrency, odd answers from the social network, the listener's own refusals, the reset form,
// and sessions that must end (logout, password reset).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "e2e/backend/backend_fixture.h"

namespace brimvale::testing {
namespace {

using nlohmann::json;

// Runs against the server that the fixture starts once per store kind and keeps for the whole
// suite, so each test makes its own accounts, through guest() or a uniqueName() address, and does
// not depend on what another test left behind. Most tests send a bad request, check the HTTP
// status and the `error` code read by errorOf(), then look at the stored record or the sessions to
// see what the request really changed. The rate limit test starts a second server, because the
// shared one runs with limits too high to reach.
std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The accepted range is 6 to 100 characters of UTF-8 text. Two rows tell the counts apart: five
// "é" are 10 bytes, which a byte count would let in, and a hundred are 200 bytes, which it would
// refuse. An accepted password must also log in afterwards, so one that was stored cut or altered
// fails here.
TEST_P(BackendTest, PasswordLengthsCountCharactersNotBytes) {
    struct Case {
        std::string password;
        unsigned status;
    } cases[] = {
        {repeat("é", 6), 200},                           // 6 characters, 12 bytes
        {repeat("é", 5), 400},                           // 5 characters, 10 bytes
        {repeat("é", 100), 200},                         // 100 characters, 200 bytes
        {repeat("é", 101), 400}, {repeat("🎱", 6), 200},  // 6 characters, 24 bytes
    };
    for (const auto& c : cases) {
        std::string email = uniqueName("chars") + "@example.com";
        auto a = client().call(
            "RegisterUser",
            {{"email", email}, {"password", c.password}, {"requireBothUsernameAndEmail", false}});
        EXPECT_EQ(a.status, c.status) << c.password.size() << " bytes: " << a.body;
        if (c.status == 200) {
            EXPECT_EQ(
                client().call("LoginWithEmailAddress", {{"email", email}, {"password", c.password}}).status,
                200u);
        } else {
            EXPECT_EQ(errorOf(a), "InvalidPassword");
        }
    }
}

TEST_P(BackendTest, TextWithNulIsRefusedAndNothingIsStored) {
    auto [id, ticket] = guest();
    // The explicit length is needed: built from the literal alone, the string would end at the NUL
    // and be empty, and the cases would hold ordinary text.
    const std::string nul("\0", 1);
    struct Case {
        std::string operation;
        json body;
    } cases[] = {
        {"UpdateUserData", {{"data", {{"Coins" + nul + "x", "5"}}}}},
        {"UpdateUserData", {{"data", {{"Coins", "5" + nul + "0"}}}}},
        {"UpdateUserTitleDisplayName", {{"displayName", "Ann" + nul + "Bob"}}},
        {"LoginWithCustomID", {{"customId", "dev" + nul + "ice"}, {"createAccount", true}}},
        {"AddFriend", {{"friendPlayerId", id + nul}}},
    };
    for (const auto& c : cases) {
        auto a = client().call(c.operation, c.body, ticket);
        EXPECT_EQ(a.status, 400u) << c.operation << ": " << a.body;
        EXPECT_EQ(errorOf(a), "InvalidParams") << c.operation;
    }
    // Both UpdateUserData cases would become a plain "Coins" of "5" if the text were cut at the
    // NUL. Comparing the whole record with a fresh one, where "Coins" is "100", shows that neither
    // was stored in part.
    EXPECT_EQ(client().call("GetUserData", json::object(), ticket).json()["data"]["data"], kFreshRecord);
}

TEST_P(BackendTest, ConcurrentWritesCannotTogetherPassTheKeyLimit) {
    // Each write alone fits easily (20 of 256 keys); all sixteen together would hold 320. The race needs
    // writes to overlap, so several records are tried.
    constexpr int kRounds = 6, kWriters = 16, kKeysEach = 20;
    for (int round = 0; round < kRounds; ++round) {
        auto [id, ticket] = guest();
        std::atomic<int> accepted{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            // Each thread needs its own copy of `w`, which the loop goes on changing, since the
            // key names are built from it. The keys of different writers therefore never coincide,
            // and every accepted write adds exactly 20 new ones.
            writers.emplace_back([&, w, ticket = ticket] {
                HttpClient client(port());
                json data = json::object();
                for (int k = 0; k < kKeysEach; ++k)
                    data["w" + std::to_string(w) + "k" + std::to_string(k)] = "v";
                auto a = client.call("UpdateUserData", {{"data", data}}, ticket);
                if (a.status == 200) {
                    ++accepted;
                } else {
                    EXPECT_EQ(errorOf(a), "TooManyKeys") << a.body;
                }
            });
        }
        // All writers must be joined before the ASSERT below, which returns from the test on
        // failure: destroying a thread that is still joinable ends the process.
        for (auto& t : writers) t.join();
        auto stored = client().call("GetUserData", json::object(), ticket).json()["data"]["data"];
        ASSERT_LE(stored.size(), 256u) << "round " << round;
        // The record holds the server's "Coins", "Cues" and "Chats" keys besides the written ones.
        EXPECT_EQ(stored.size(), static_cast<std::size_t>(accepted.load() * kKeysEach) + 3)
            << "whole writes only";
        // All writes have the same size, so the number accepted does not depend on which come
        // first: (256 - 3) / 20 = 12. Twelve writes make 243 keys with the server's three, and a
        // thirteenth would make 263. Fewer than twelve means a write was refused while there was
        // still room.
        EXPECT_EQ(accepted.load(), (256 - 3) / kKeysEach);
    }
}

TEST_P(BackendTest, OddAnswersOfTheSocialTokenCheckRefuseTheLogin) {
    for (int n = 0; n < 8; ++n) {
        auto a = client().call("LoginWithSocialToken",
                               {{"accessToken", "odd-" + std::to_string(n)}, {"createAccount", true}});
        EXPECT_EQ(a.status, 401u) << "answer " << n << ": " << a.body;
        EXPECT_EQ(errorOf(a), "InvalidSocialToken") << "answer " << n;
    }
}

TEST_P(BackendTest, ListenerAndMethodRefusalsCarryTheEnvelopeAndAllow) {
    auto [id, ticket] = guest();
    // A valid ticket goes with the 70 KiB body, so the refusal can only be about the size.
    auto big = client().request(bhttp::verb::post, "/v1/UpdateUserData",
                                json{{"data", {{"a", std::string(70 * 1024, 'x')}}}}.dump(), ticket);
    ASSERT_EQ(big.status, 413u);
    EXPECT_EQ(big.json()["code"], 413);
    EXPECT_EQ(big.json()["status"], "PayloadTooLarge");
    EXPECT_EQ(errorOf(big), "RequestTooLarge");

    // No ticket is sent with this GET or the PUT below, yet the answer must be about the method.
    // The `Allow` header differs by route: ResetPassword takes GET as well as POST.
    auto get = client().request(bhttp::verb::get, "/v1/GetUserData");
    ASSERT_EQ(get.status, 405u);
    EXPECT_EQ(get.headers["Allow"], "POST");
    EXPECT_EQ(get.json()["code"], 405);
    auto put = client().request(bhttp::verb::put, "/v1/ResetPassword");
    ASSERT_EQ(put.status, 405u);
    EXPECT_EQ(put.headers["Allow"], "GET, POST");
}

TEST_P(BackendTest, LoginsMustNameThisServersTitle) {
    for (const char* op : {"LoginWithCustomID", "LoginWithEmailAddress", "RegisterUser",
                           "LoginWithSocialToken", "SendAccountRecoveryEmail"}) {
        // One body carries the fields of all five operations, so the title is what is missing. It
        // goes out through request() as built, without a `titleId`; the second try adds a wrong
        // one.
        json body = {{"customId", uniqueName("t-")}, {"createAccount", true},
                     {"email", "a@b.example"},       {"password", "secret1"},
                     {"accessToken", "good-x"},      {"requireBothUsernameAndEmail", false}};
        auto missing = client().request(bhttp::verb::post, std::string("/v1/") + op, body.dump());
        EXPECT_EQ(missing.status, 400u) << op;
        EXPECT_EQ(errorOf(missing), "InvalidTitleId") << op;
        body["titleId"] = "0000A";
        auto wrong = client().call(op, body);
        EXPECT_EQ(errorOf(wrong), "InvalidTitleId") << op;
    }
}

TEST_P(BackendTest, LogoutEndsThatSessionAndAPasswordResetEndsThemAll) {
    std::string email = uniqueName("ends") + "@example.com";
    ASSERT_EQ(client()
                  .call("RegisterUser",
                        {{"email", email}, {"password", "oldpass"}, {"requireBothUsernameAndEmail", false}})
                  .status,
              200u);
    // Works only until the reset below, because it always logs in with the old password.
    auto login = [&] {
        auto a = client().call("LoginWithEmailAddress", {{"email", email}, {"password", "oldpass"}});
        EXPECT_EQ(a.status, 200u) << a.body;
        return a.json()["data"]["sessionTicket"].get<std::string>();
    };
    std::string phone = login(), tablet = login(), laptop = login();
    auto works = [&](const std::string& ticket) {
        return client().call("GetUserData", json::object(), ticket).status == 200;
    };
    // All three tickets must work first, otherwise the later refusals would not show that logout
    // or the reset ended them.
    ASSERT_TRUE(works(phone) && works(tablet) && works(laptop));

    EXPECT_EQ(client().call("Logout", json::object(), phone).status, 200u);
    EXPECT_FALSE(works(phone)) << "the ticket that logged out";
    EXPECT_TRUE(works(tablet)) << "other sessions stay";

    ASSERT_EQ(client().call("SendAccountRecoveryEmail", {{"email", email}}).status, 200u);
    // The mail is looked up without waiting, so it must be in the outbox by the time the call has
    // answered. The outbox is shared by the suite, and the unique address picks out the right
    // mail.
    std::string token = resetTokenFor(dataDir(), email);
    ASSERT_FALSE(token.empty());
    ASSERT_EQ(client().call("ResetPassword", {{"token", token}, {"password", "newpass"}}).status, 200u);
    EXPECT_FALSE(works(tablet));
    EXPECT_FALSE(works(laptop));
}

TEST_P(BackendTest, ResetFormSaysWhatWentWrongAndARateLimitCarriesRetryAfter) {
    // Extra settings are merged last in startServer(), so this "2" replaces the fixture's 100000.
    auto limited = startServer(GetParam(), {{"BRIMVALE_LIMITS_RECOVERY_PER_HOUR_PER_ADDRESS", "2"}});
    ASSERT_TRUE(limited->skipReason.empty()) << limited->skipReason;
    HttpClient c(limited->server.port());
    const char* form = "application/x-www-form-urlencoded";
    auto post = [&](const std::string& body) {
        return c.request(bhttp::verb::post, "/v1/ResetPassword", body, {}, form);
    };
    auto expired = post("token=unknownToken&password=newpass");
    EXPECT_EQ(expired.status, 400u);
    EXPECT_NE(expired.body.find("expired"), std::string::npos) << expired.body;
    // Both the token and the password are bad here, and the length message must win, with no
    // mention of an expired link.
    auto shortPassword = post("token=unknownToken&password=abc");
    EXPECT_EQ(shortPassword.status, 400u);
    EXPECT_NE(shortPassword.body.find("6 to 100 characters"), std::string::npos) << shortPassword.body;
    EXPECT_EQ(shortPassword.body.find("expired"), std::string::npos) << shortPassword.body;
    HttpAnswer last;
    // Only the last answer is kept. Even if the short password does not count towards the limit,
    // this is the fourth attempt with a password of valid length, well past two.
    for (int i = 0; i < 3; ++i) last = post("token=unknownToken&password=newpass");
    EXPECT_EQ(last.status, 429u);
    // Has to stop the test when the header is missing, since std::stoi throws on text without a
    // number.
    ASSERT_TRUE(last.headers.count("Retry-After")) << last.body;
    EXPECT_GE(std::stoi(last.headers["Retry-After"]), 1);
    EXPECT_NE(last.body.find("Too many attempts"), std::string::npos) << last.body;
    EXPECT_EQ(last.body.find("expired"), std::string::npos) << last.body;
    // The fixture stops only the servers in its own map, so this one and its temporary directory
    // are cleaned up here.
    stopServer(limited);
}

}  // namespace
}  // namespace brimvale::testing
