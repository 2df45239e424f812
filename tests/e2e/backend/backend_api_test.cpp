// The backend API's operations through a real server process, on each store.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "e2e/backend/backend_fixture.h"
#include "server/tokens/realtime_token.h"

namespace brimvale::testing {
namespace {

using nlohmann::json;

// Two logins with the same custom id must reach one account: the first creates it, the second only
// finds it, so the player ids match while newlyCreated goes from true to false. The second call
// leaves titleId out and still succeeds.
TEST_P(BackendTest, GuestLoginCreatesTheAccountOnceAndFindsItAfterwards) {
    std::string id = uniqueName("guest-");
    auto first =
        client().call("LoginWithCustomID", {{"titleId", "B71E4"}, {"customId", id}, {"createAccount", true}});
    ASSERT_EQ(first.status, 200u) << first.body;
    auto second = client().call("LoginWithCustomID", {{"customId", id}, {"createAccount", true}});
    ASSERT_EQ(second.status, 200u) << second.body;
    EXPECT_TRUE(first.json()["data"]["newlyCreated"].get<bool>());
    EXPECT_FALSE(second.json()["data"]["newlyCreated"].get<bool>());
    EXPECT_EQ(first.json()["data"]["playerId"], second.json()["data"]["playerId"]);
    // The session ticket belongs to the login, not to the account, so two logins of one player get
    // two different tickets.
    EXPECT_NE(first.json()["data"]["sessionTicket"], second.json()["data"]["sessionTicket"]);
    // 256 bits at 6 bits per base64url character is 42.67, so 43 characters without padding; a
    // padded form would have 44.
    EXPECT_EQ(first.json()["data"]["sessionTicket"].get<std::string>().size(), 43u) << "256 bits, base64url";

    // With createAccount false an unknown id is answered with 404 instead of a new account. The id
    // is freshly made, so no earlier run can have created it.
    auto unknown =
        client().call("LoginWithCustomID", {{"customId", uniqueName("nobody-")}, {"createAccount", false}});
    EXPECT_EQ(unknown.status, 404u);
    EXPECT_EQ(errorOf(unknown), "AccountNotFound");
}

// Follows one address through registration, a second registration, a good login and a bad one. The
// flag requireBothUsernameAndEmail has to be sent as false here because no username is given; the
// next test shows the same body without it being refused.
TEST_P(BackendTest, RegisteredAccountLogsInByEmailAndTheAddressCannotBeTakenAgain) {
    std::string email = uniqueName("player") + "@example.com";
    auto reg = client().call("RegisterUser", {{"titleId", "B71E4"},
                                              {"email", email},
                                              {"password", "secret1"},
                                              {"requireBothUsernameAndEmail", false}});
    ASSERT_EQ(reg.status, 200u) << reg.body;
    // The second attempt carries a different password, so the login with "secret1" further down
    // also shows that the refused call did not overwrite the first password.
    auto again = client().call(
        "RegisterUser", {{"email", email}, {"password", "other12"}, {"requireBothUsernameAndEmail", false}});
    EXPECT_EQ(again.status, 409u);
    EXPECT_EQ(again.json()["errorMessage"], "EmailAddressNotAvailable");

    auto login = client().call("LoginWithEmailAddress", {{"email", email}, {"password", "secret1"}});
    ASSERT_EQ(login.status, 200u) << login.body;
    EXPECT_EQ(login.json()["data"]["playerId"], reg.json()["data"]["playerId"]);
    EXPECT_FALSE(login.json()["data"]["newlyCreated"].get<bool>());

    // The address exists and only the password differs, yet the code names email and password
    // together, so the answer does not tell which one was wrong.
    auto wrong = client().call("LoginWithEmailAddress", {{"email", email}, {"password", "secret2"}});
    EXPECT_EQ(wrong.status, 401u);
    EXPECT_EQ(errorOf(wrong), "InvalidEmailOrPassword");
}

TEST_P(BackendTest, RegistrationRefusesBadInputWithStableCodes) {
    // Each body has one defect: an address with no @, a password of five characters, a missing
    // flag with no username, and a number where the address should be. The code is compared as
    // well as the status, because 400 is shared by the four cases.
    struct Case {
        json body;
        std::string code;
    } cases[] = {
        {{{"email", "no-at-sign"}, {"password", "secret1"}, {"requireBothUsernameAndEmail", false}},
         "InvalidEmailAddress"},
        {{{"email", uniqueName("a") + "@b.example"},
          {"password", "12345"},
          {"requireBothUsernameAndEmail", false}},
         "InvalidPassword"},
        {{{"email", uniqueName("a") + "@b.example"}, {"password", "secret1"}}, "InvalidParams"},
        {{{"email", 42}, {"password", "secret1"}, {"requireBothUsernameAndEmail", false}}, "InvalidParams"},
    };
    for (const auto& c : cases) {
        auto a = client().call("RegisterUser", c.body);
        EXPECT_EQ(a.status, 400u) << c.body.dump();
        EXPECT_EQ(errorOf(a), c.code) << c.body.dump();
    }
}

// The steps build on each other: register, ask for the mail, read its token, open the page, set
// the password, then try the token again. The closing logins show which password is in force after
// that.
TEST_P(BackendTest, RecoveryMailCarriesASingleUseLinkThatSetsANewPassword) {
    std::string email = uniqueName("lost") + "@example.com";
    ASSERT_EQ(client()
                  .call("RegisterUser",
                        {{"email", email}, {"password", "oldpass"}, {"requireBothUsernameAndEmail", false}})
                  .status,
              200u);
    auto unknown =
        client().call("SendAccountRecoveryEmail", {{"email", uniqueName("none") + "@example.com"}});
    EXPECT_EQ(errorOf(unknown), "AccountNotFound");
    ASSERT_EQ(client().call("SendAccountRecoveryEmail", {{"titleId", "B71E4"}, {"email", email}}).status,
              200u);

    // The token is taken from the mail the server left under its data directory, looked up by
    // address. An empty result ends the test here, since the later steps would fail for a less
    // clear reason.
    std::string token = resetTokenFor(dataDir(), email);
    ASSERT_FALSE(token.empty()) << "no mail in the outbox";

    // Opening the link only shows the form and must not use the token up: the POST after it sends
    // the same token and has to succeed.
    auto page = client().request(bhttp::verb::get, "/v1/ResetPassword?token=" + token);
    EXPECT_EQ(page.status, 200u);
    EXPECT_NE(page.body.find("<form"), std::string::npos);

    ASSERT_EQ(client().call("ResetPassword", {{"token", token}, {"password", "newpass"}}).status, 200u);
    // The second use is refused by its code, and the login with "newpass" below proves that
    // "another" was not stored on the way.
    auto reused = client().call("ResetPassword", {{"token", token}, {"password", "another"}});
    EXPECT_EQ(errorOf(reused), "InvalidResetToken");
    EXPECT_EQ(client().call("LoginWithEmailAddress", {{"email", email}, {"password", "newpass"}}).status,
              200u);
    // A reset replaces the password instead of adding one, so the old one must stop working.
    EXPECT_EQ(client().call("LoginWithEmailAddress", {{"email", email}, {"password", "oldpass"}}).status,
              401u);
}

TEST_P(BackendTest, UserDataMergesKeysAndOthersSeeOnlyThePublicOnes) {
    auto [alice, aliceTicket] = guest();
    auto [bob, bobTicket] = guest();
    // Three updates build one record. The permission in a request goes to the keys of that
    // request: UsedCue and PlayerName become public, Hidden private. The last update names only
    // UsedCue, so it must replace '0' by '3' and leave the other two alone. The single quotes are
    // part of the stored text.
    ASSERT_EQ(client()
                  .call("UpdateUserData",
                        {{"data", {{"UsedCue", "'0'"}, {"PlayerName", "alice"}}}, {"permission", "Public"}},
                        aliceTicket)
                  .status,
              200u);
    ASSERT_EQ(
        client()
            .call("UpdateUserData", {{"data", {{"Hidden", "x"}}}, {"permission", "Private"}}, aliceTicket)
            .status,
        200u);
    ASSERT_EQ(
        client()
            .call("UpdateUserData", {{"data", {{"UsedCue", "'3'"}}}, {"permission", "Public"}}, aliceTicket)
            .status,
        200u);

    auto own = client().call("GetUserData", json::object(), aliceTicket).json()["data"]["data"];
    EXPECT_EQ(own["UsedCue"]["value"], "'3'");
    EXPECT_EQ(own["PlayerName"]["value"], "alice") << "keys not in an update keep their values";
    EXPECT_EQ(own["Hidden"]["permission"], "Private");

    // Another player reads the same record by id. The private key must be absent from the answer,
    // not present with an empty value, as its name alone would tell something.
    auto seen = client().call("GetUserData", {{"playerId", alice}}, bobTicket);
    ASSERT_EQ(seen.status, 200u) << seen.body;
    EXPECT_EQ(seen.json()["data"]["data"]["UsedCue"]["value"], "'3'");
    EXPECT_FALSE(seen.json()["data"]["data"].contains("Hidden")) << seen.body;

    // The record written is always the caller's own, whatever the body names.
    ASSERT_EQ(
        client()
            .call("UpdateUserData",
                  {{"playerId", alice}, {"data", {{"UsedCue", "'1'"}}}, {"permission", "Public"}}, bobTicket)
            .status,
        200u);
    // Both records are read back: the first player's '3' must survive, and the second player's '1'
    // must have gone to the second player's own record.
    EXPECT_EQ(
        client().call("GetUserData", json::object(), aliceTicket).json()["data"]["data"]["UsedCue"]["value"],
        "'3'");
    EXPECT_EQ(
        client().call("GetUserData", json::object(), bobTicket).json()["data"]["data"]["UsedCue"]["value"],
        "'1'");

    EXPECT_EQ(errorOf(client().call("GetUserData", {{"playerId", "FFFFFFFFFFFFFFFF"}}, bobTicket)),
              "AccountNotFound");
}

TEST_P(BackendTest, UserDataAnswerIsTheCanonicalJsonOfItsContent) {
    // The read answer is written directly rather than through a JSON tree; it must still be exactly the
    // compact JSON of what it holds, keys in order, every odd character escaped as the library does it.
    auto [player, ticket] = guest();
    // The values cover quotes, backslash, slash, text outside ASCII, control characters, and a key
    // that itself needs escaping. They are listed out of order; nlohmann's object sorts keys by
    // byte, so its dump puts Z before a, b, c and k.
    json values = {{"b", "plain"},
                   {"a", "quote \" backslash \\ slash /"},
                   {"Z", "caf\u00e9 \u20ac \U0001F3B1"},
                   {"c", std::string("controls \b\f\n\r\t \x01\x1f \x7f")},
                   {"k\"ey\n", "odd key"}};
    ASSERT_EQ(client().call("UpdateUserData", {{"data", values}, {"permission", "Private"}}, ticket).status,
              200u);
    ASSERT_EQ(client()
                  .call("UpdateUserData", {{"data", {{"pub", "seen"}}}, {"permission", "Public"}}, ticket)
                  .status,
              200u);
    // Two kinds of read are checked: the owner's, with an empty body, and one by a new guest who
    // names the player and may see only public keys. The second has a different set of keys to
    // write out.
    for (const auto& [body, whoAsks] :
         {std::pair{json::object(), ticket}, std::pair{json{{"playerId", player}}, guest().second}}) {
        auto answer = client().call("GetUserData", body, whoAsks);
        ASSERT_EQ(answer.status, 200u) << answer.body;
        // Parsing the answer and dumping it again gives the library's compact form. Equal bytes
        // therefore mean no extra spaces, sorted keys, no key twice and the same escapes; a mere
        // comparison of parsed values would miss these.
        EXPECT_EQ(answer.body, answer.json().dump()) << answer.body;
        EXPECT_EQ(answer.json()["data"]["playerId"], player);
    }
    auto own = client().call("GetUserData", json::object(), ticket).json()["data"]["data"];
    // The byte comparison alone would pass if a value were changed consistently, so the stored
    // content is compared with what was sent.
    for (const auto& [key, value] : values.items()) {
        EXPECT_EQ(own[key]["value"], value) << key;
        EXPECT_EQ(own[key]["permission"], "Private") << key;
    }
    EXPECT_EQ(own["pub"]["permission"], "Public");
    // An account that has written nothing goes through the same check, so the answer for an
    // untouched record is covered too.
    auto fresh = client().call("GetUserData", json::object(), guest().second);
    EXPECT_EQ(fresh.body, fresh.json().dump());
    EXPECT_EQ(fresh.json()["data"]["data"], kFreshRecord);
}

TEST_P(BackendTest, UserDataLimitsAreEnforcedWithClearCodes) {
    auto [id, ticket] = guest();
    json many = json::object();
    // Makes 65 distinct keys, "1000" to "1064", each with a tiny value, so that the number of keys
    // is the only thing wrong with the request.
    for (int i = 0; i < 65; ++i) many[std::to_string(1000 + i)] = "v";
    // The sizes are 65 keys, a key of 129 characters and a value of 16385 bytes (16 * 1024 + 1).
    // An empty key shares the code KeyTooLong. Values must be strings, so the number 5 is refused,
    // and so are a data field that is no object and an unknown permission.
    struct Case {
        json body;
        std::string code;
    } cases[] = {
        {{{"data", many}}, "TooManyKeys"},
        {{{"data", {{std::string(129, 'k'), "v"}}}}, "KeyTooLong"},
        {{{"data", {{"", "v"}}}}, "KeyTooLong"},
        {{{"data", {{"Big", std::string(16 * 1024 + 1, 'v')}}}}, "ValueTooLarge"},
        {{{"data", {{"Coins", 5}}}}, "InvalidParams"},
        {{{"data", "Coins"}}, "InvalidParams"},
        {{{"data", {{"Coins", "5"}}}, {"permission", "Everyone"}}, "InvalidParams"},
    };
    for (const auto& c : cases) {
        auto a = client().call("UpdateUserData", c.body, ticket);
        EXPECT_EQ(a.status, 400u) << c.code;
        EXPECT_EQ(errorOf(a), c.code);
    }
    // After seven refused updates the record must equal that of a new account: a refused request
    // stores nothing, not even part of its keys.
    EXPECT_EQ(client().call("GetUserData", json::object(), ticket).json()["data"]["data"], kFreshRecord);
}

TEST_P(BackendTest, DisplayNameShowsInTheFriendsListAndFriendsCanBeRemoved) {
    auto [me, ticket] = guest();
    auto [friendId, friendTicket] = guest();
    // The friend's display name is set to the friend's own player id, which is why both fields of
    // the list entry below are expected to hold the same text.
    ASSERT_EQ(client().call("UpdateUserTitleDisplayName", {{"displayName", friendId}}, friendTicket).status,
              200u);
    ASSERT_EQ(client().call("AddFriend", {{"friendPlayerId", friendId}}, ticket).status, 200u);
    // Adding is not idempotent: a repeat gets its own code. An id without an account and the
    // caller's own id are refused too, each with a different code, and the exact list below shows
    // that they added nothing.
    EXPECT_EQ(errorOf(client().call("AddFriend", {{"friendPlayerId", friendId}}, ticket)),
              "UsersAlreadyFriends");
    EXPECT_EQ(errorOf(client().call("AddFriend", {{"friendPlayerId", "0000000000000000"}}, ticket)),
              "AccountNotFound");
    EXPECT_EQ(errorOf(client().call("AddFriend", {{"friendPlayerId", me}}, ticket)), "InvalidParams");

    auto list = client().call("GetFriendsList", {{"includeSocialFriends", true}}, ticket);
    ASSERT_EQ(list.status, 200u) << list.body;
    // The whole array is compared, so an extra friend or an extra field would fail. The outer
    // parentheses are needed because the macro would otherwise split its arguments at the commas
    // inside the braces.
    EXPECT_EQ(list.json()["data"]["friends"],
              (json::array({{{"playerId", friendId}, {"displayName", friendId}}})));

    ASSERT_EQ(client().call("RemoveFriend", {{"friendPlayerId", friendId}}, ticket).status, 200u);
    // Removing a friend who is already gone is an error, not a silent success.
    EXPECT_EQ(errorOf(client().call("RemoveFriend", {{"friendPlayerId", friendId}}, ticket)),
              "FriendNotFound");
    EXPECT_TRUE(client().call("GetFriendsList", json::object(), ticket).json()["data"]["friends"].empty());
}

// Two accounts are made from tokens for "<user>" and "<user>-friend". The social link runs one
// way, from the first to the second, so the two friends lists must differ.
TEST_P(BackendTest, SocialTokenIsCheckedWithTheAppCredentialsAndBringsSocialFriends) {
    std::string user = uniqueName("fb");
    auto friendLogin =
        client().call("LoginWithSocialToken", {{"accessToken", "good-" + user}, {"createAccount", true}});
    ASSERT_EQ(friendLogin.status, 200u) << friendLogin.body;
    EXPECT_TRUE(friendLogin.json()["data"]["newlyCreated"].get<bool>());
    auto meLogin = client().call("LoginWithSocialToken",
                                 {{"accessToken", "good-" + user + "-friend"}, {"createAccount", true}});
    ASSERT_EQ(meLogin.status, 200u) << meLogin.body;
    std::string ticket = meLogin.json()["data"]["sessionTicket"];

    // The same token again must lead to the same player, even with createAccount true; the flag
    // only matters when no account exists yet.
    auto again =
        client().call("LoginWithSocialToken", {{"accessToken", "good-" + user}, {"createAccount", true}});
    EXPECT_FALSE(again.json()["data"]["newlyCreated"].get<bool>());
    EXPECT_EQ(again.json()["data"]["playerId"], friendLogin.json()["data"]["playerId"]);

    // "<user>-friend" has "<user>-friend-friend" as its social friend (not playing), and nobody else.
    auto withSocial = client().call("GetFriendsList", {{"includeSocialFriends", true}}, ticket).json();
    EXPECT_TRUE(withSocial["data"]["friends"].empty()) << withSocial.dump();

    // And "<user>" has "<user>-friend" as its social friend, who plays.
    std::string friendTicket = again.json()["data"]["sessionTicket"];
    auto list = client().call("GetFriendsList", {{"includeSocialFriends", true}}, friendTicket).json();
    ASSERT_EQ(list["data"]["friends"].size(), 1u) << list.dump();
    EXPECT_EQ(list["data"]["friends"][0]["playerId"], meLogin.json()["data"]["playerId"]);
    // The same account and ticket give one friend with the flag true and none with it false. The
    // social friend was never added with AddFriend, so it may appear only on request.
    EXPECT_TRUE(client()
                    .call("GetFriendsList", {{"includeSocialFriends", false}}, friendTicket)
                    .json()["data"]["friends"]
                    .empty());

    // createAccount is true here as well, so the refusal shows that the token is checked before an
    // account could be made from it.
    auto bad = client().call("LoginWithSocialToken", {{"accessToken", "forged"}, {"createAccount", true}});
    EXPECT_EQ(bad.status, 401u);
    EXPECT_EQ(errorOf(bad), "InvalidSocialToken");
}

TEST_P(BackendTest, RealtimeTokenNamesThePlayerAndAppAndVerifiesWithTheServerSecret) {
    auto [id, ticket] = guest();
    const std::string rtApp = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953";  // the server's default room service id
    // An application id other than the server's own is refused even with a good ticket, so no
    // token is issued for it.
    EXPECT_EQ(errorOf(client().call("GetRealtimeToken", {{"applicationId", "rt-app"}}, ticket)),
              "InvalidApplicationId");
    auto a = client().call("GetRealtimeToken", {{"applicationId", rtApp}}, ticket);
    ASSERT_EQ(a.status, 200u) << a.body;
    // The server keeps its signing secret in its data directory. Reading the first line of that
    // file lets the test verify the token with the same key, without asking the server.
    std::ifstream in(dataDir() / "token-secret");
    std::string secret;
    std::getline(in, secret);
    server::RealtimeToken tokens(secret);
    auto claims = tokens.verify(a.json()["data"]["token"].get<std::string>(), rtApp);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->playerId, id);
    // The same token checked for another application must fail: it is bound to the application id
    // as well as to the player.
    EXPECT_FALSE(tokens.verify(a.json()["data"]["token"].get<std::string>(), "chat-app"));
}

// Seven operations are tried with three bad tickets each, 21 calls. The last ticket is a real one
// with one character added, so a match on its beginning alone must not be enough.
TEST_P(BackendTest, CallsWithoutAValidTicketAreRefused) {
    auto [id, ticket] = guest();
    struct Case {
        std::string ticket;
        std::string code;
    } cases[] = {
        {"", "NotAuthenticated"}, {"not-a-ticket", "NotAuthenticated"}, {ticket + "x", "NotAuthenticated"}};
    for (const char* op : {"GetUserData", "UpdateUserData", "GetFriendsList", "AddFriend", "RemoveFriend",
                           "GetRealtimeToken", "UpdateUserTitleDisplayName"}) {
        for (const auto& c : cases) {
            // One body serves the seven operations and lacks fields some need, such as
            // friendPlayerId. They still answer 401 and not 400, so the ticket is checked before
            // the body's fields.
            auto a = client().call(op, {{"data", {{"a", "b"}}}, {"applicationId", "x"}}, c.ticket);
            EXPECT_EQ(a.status, 401u) << op;
            EXPECT_EQ(errorOf(a), c.code) << op;
        }
    }
}

TEST_P(BackendTest, MalformedAndOversizedRequestsGetClearErrors) {
    auto [id, ticket] = guest();
    // Two of the bodies are cut off; the other two are valid JSON but not objects. The four share
    // one code, so a client sees MalformedJson for a top-level array as well.
    for (std::string body : {"{", "[1,2]", "\"text\"", "{\"data\":"}) {
        auto a = client().request(bhttp::verb::post, "/v1/UpdateUserData", body, ticket);
        EXPECT_EQ(a.status, 400u) << body;
        EXPECT_EQ(errorOf(a), "MalformedJson") << body;
    }
    // The value is 71680 bytes, also above the size refused as ValueTooLarge elsewhere. The answer
    // must be 413, so the limit on the whole request applies before the limits on single values.
    auto big = client().request(bhttp::verb::post, "/v1/UpdateUserData",
                                json{{"data", {{"a", std::string(70 * 1024, 'x')}}}}.dump(), ticket);
    EXPECT_EQ(big.status, 413u);
    EXPECT_EQ(errorOf(big), "RequestTooLarge");
    // No ticket is sent, and the answer is still UnknownOperation instead of NotAuthenticated: the
    // name is looked up first. Likewise a known operation asked for with GET gets 405.
    EXPECT_EQ(errorOf(client().call("NoSuchOperation", json::object())), "UnknownOperation");
    EXPECT_EQ(client().request(bhttp::verb::get, "/v1/GetUserData").status, 405u);
    // The server still serves after all of that.
    EXPECT_EQ(client().call("GetUserData", json::object(), ticket).status, 200u);
}

// Ten logins pass and the eleventh is refused. The id is new, so its count starts at nothing;
// after the loop, last holds the eleventh answer. The limit goes by account, which the login with
// another id at the end confirms.
TEST_P(BackendTest, RepeatedLoginsOfOneAccountAreLimited) {
    std::string id = uniqueName("busy-");
    HttpAnswer last;
    int ok = 0;
    for (int i = 0; i < 11; ++i) {
        last = client().call("LoginWithCustomID", {{"customId", id}, {"createAccount", true}});
        ok += last.status == 200;
    }
    EXPECT_EQ(ok, 10);
    EXPECT_EQ(last.status, 429u);
    EXPECT_EQ(errorOf(last), "TooManyRequests");
    // The header's presence must be asserted first: reading a missing one with [] would give an
    // empty string, and std::stoi would throw on it.
    ASSERT_TRUE(last.headers.count("Retry-After"));
    EXPECT_GE(std::stoi(last.headers["Retry-After"]), 1);
    // Another account from the same address is not affected.
    EXPECT_EQ(client()
                  .call("LoginWithCustomID", {{"customId", uniqueName("calm-")}, {"createAccount", true}})
                  .status,
              200u);
}

TEST_P(BackendTest, HouseAdsAnswerTheExactShapeAndServePicturesFromTheFolder) {
    // The answer is plain text with a fixed shape: a begin marker, the store id, a semicolon, the
    // showings joined by dashes, an end marker and a newline. It is compared whole because a
    // change in one separator would break a reader of it.
    auto data = client().request(bhttp::verb::get, "/ServerPlay/default.php?os=android&calling_app=android");
    EXPECT_EQ(data.status, 200u);
    EXPECT_EQ(data.body, "API_DATA_BEGIN|com.example.other;2-5-9|API_DATA_END\n");

    std::filesystem::create_directories(dataDir() / "ads" / "Portrait");
    // Only the eight signature bytes are real PNG; the rest is plain text. The answer must still
    // match byte for byte, so the file is passed on as it is.
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
    // The picture is written while the server is already running, so it has to be found without a
    // restart. The temporary stream closes at the end of this statement, which puts the bytes on
    // disk before the request.
    std::ofstream(dataDir() / "ads" / "Portrait" / "com.example.other.png", std::ios::binary) << png;
    auto picture =
        client().request(bhttp::verb::get, "/ServerPlay/Android_PNG/Portrait/com.example.other.png");
    EXPECT_EQ(picture.status, 200u);
    EXPECT_EQ(picture.body, png);
    EXPECT_EQ(picture.headers["Content-Type"], "image/png");
    EXPECT_EQ(
        client().request(bhttp::verb::get, "/ServerPlay/Android_PNG/Landscape/com.example.other.png").status,
        404u);
    // Two steps up from ads/Portrait is the data directory, where token-secret lies. Paths that
    // climb there must get 404, both with the slashes encoded as %2F and with them written
    // plainly.
    EXPECT_EQ(client()
                  .request(bhttp::verb::get, "/ServerPlay/Android_PNG/Portrait/..%2F..%2Ftoken-secret.png")
                  .status,
              404u);
    EXPECT_EQ(
        client().request(bhttp::verb::get, "/ServerPlay/Android_PNG/Portrait/../../token-secret").status,
        404u);
}

TEST_P(BackendTest, HealthAndMetricsAreServed) {
    EXPECT_EQ(client().request(bhttp::verb::get, "/healthz").status, 200u);
    // The answer is ignored; the call is made so that a failed request has happened before the
    // metrics are read. The /healthz call above supplies a successful one for the 2xx label.
    client().call("NoSuchOperation", json::object());
    auto metrics = client().request(bhttp::verb::get, "/metrics");
    EXPECT_EQ(metrics.status, 200u);
    // Only the presence of each name is checked, not its number, since the counts depend on the
    // requests made before.
    for (const char* name :
         {"brimvale_http_requests_total{code=\"2xx\"}", "brimvale_http_errors_total",
          "brimvale_http_request_duration_seconds_bucket{le=\"+Inf\"}", "brimvale_http_open_connections"}) {
        EXPECT_NE(metrics.body.find(name), std::string::npos) << name;
    }
}

// Runs each BackendTest case once per store, including the one defined below, since gtest pairs
// cases with values when the program starts. The store's name becomes the end of the test name, so
// a new value may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, BackendTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace brimvale::testing

namespace brimvale::testing {
namespace {

// Every field of every operation given every wrong JSON type: always a 4xx answer, never a 5xx or a
// dropped connection, and the server keeps serving.
TEST_P(BackendTest, WrongTypesInAnyFieldGetAClientErrorNeverAServerError) {
    auto [id, ticket] = guest();
    // The table is kept by hand: an operation or field added to the API is tested here only once
    // it is listed. Its 21 fields times six values, less four skipped pairs, make 122 calls per
    // store.
    const std::vector<std::pair<std::string, std::vector<std::string>>> operations = {
        {"LoginWithCustomID", {"customId", "createAccount"}},
        {"LoginWithEmailAddress", {"email", "password"}},
        {"RegisterUser", {"email", "password", "requireBothUsernameAndEmail", "username"}},
        {"LoginWithSocialToken", {"accessToken", "createAccount"}},
        {"SendAccountRecoveryEmail", {"email"}},
        {"ResetPassword", {"token", "password"}},
        {"UpdateUserTitleDisplayName", {"displayName"}},
        {"UpdateUserData", {"data", "permission"}},
        {"GetUserData", {"playerId"}},
        {"GetFriendsList", {"includeSocialFriends"}},
        {"AddFriend", {"friendPlayerId"}},
        {"RemoveFriend", {"friendPlayerId"}},
        {"GetRealtimeToken", {"applicationId"}},
    };
    // The long string has the right type for text fields, so there it tests an unusable value
    // rather than a wrong type. The object is likewise the right kind for data, but its inner
    // value is an array and not a string.
    const std::vector<json> wrong = {json(17),
                                     json(-1.5),
                                     json::array({1, "a"}),
                                     json::object({{"x", {1}}}),
                                     json(true),
                                     json(std::string(300, 'x'))};
    for (const auto& [op, fields] : operations) {
        for (const auto& field : fields) {
            for (const auto& value : wrong) {
                bool flag = field == "createAccount" || field == "includeSocialFriends" ||
                            field == "requireBothUsernameAndEmail";
                // A boolean is the right type for these three flags and could make the call
                // succeed, for example createAccount true with customId "c".
                if (flag && value.is_boolean()) continue;
                // Starts from usable values for the common fields, then replaces or adds the one
                // under test. Fields an operation does not use are sent along too.
                json body = {{"customId", "c"},      {"email", "a@b.example"}, {"password", "secret1"},
                             {"data", {{"k", "v"}}}, {"applicationId", "app"}, {"friendPlayerId", id}};
                body[field] = value;
                auto a = client().call(op, body, ticket);
                // Any status from 400 to 499 passes, including 429 if repeated logins reach their
                // limit. The dumped value is cut to 40 characters to keep the long string out of
                // the message.
                EXPECT_GE(a.status, 400u) << op << " " << field << "=" << value.dump().substr(0, 40);
                EXPECT_LT(a.status, 500u)
                    << op << " " << field << "=" << value.dump().substr(0, 40) << " " << a.body;
            }
        }
    }
    EXPECT_EQ(client().call("GetUserData", json::object(), ticket).status, 200u);
}

}  // namespace
}  // namespace brimvale::testing
