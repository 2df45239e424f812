// The game's backend client against a real server: the calls the game makes at login, in the
// player record and in the friends list.
#include <gtest/gtest.h>

#include "e2e/backend/backend_fixture.h"
#include "platform/backend/backend_http_client.h"

namespace brimvale::testing {
namespace {

using namespace platform;

// Drives the game's asynchronous client against the fixture's server. Each call hands over
// callbacks that store their result in locals of the test, and pollUntil() keeps calling poll() on
// that one client until the condition holds or ten seconds pass. The condition is checked once
// more at the end, so a result from the last poll still counts. A test with two clients has to
// poll each of them for its own calls.
template <typename Pred>
bool pollUntil(BackendService& service, Pred done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
        service.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST_P(BackendTest, GameClientLogsInWritesReadsAndFetchesFriendsAndToken) {
    BackendHttpClient me({"127.0.0.1", port(), std::chrono::milliseconds(5000)});
    BackendHttpClient other({"127.0.0.1", port(), std::chrono::milliseconds(5000)});
    // Empty means no answer yet. The calls pass no error callback, so a failed one leaves its
    // optional empty and shows up as a pollUntil() timeout.
    std::optional<LoginResult> login, otherLogin;
    me.loginWithCustomId(
        {"B71E4", uniqueName("dev-"), true}, [&](const LoginResult& r) { login = r; }, nullptr);
    other.loginWithCustomId(
        {"B71E4", uniqueName("dev-"), true}, [&](const LoginResult& r) { otherLogin = r; }, nullptr);
    ASSERT_TRUE(pollUntil(me, [&] { return login.has_value(); }));
    ASSERT_TRUE(pollUntil(other, [&] { return otherLogin.has_value(); }));
    EXPECT_TRUE(login->newlyCreated);
    EXPECT_TRUE(me.isLoggedIn());

    // Both updates must be finished before `me` reads anything, or the record and the friend's
    // display name could still be the old ones. They may complete in either order, so they are
    // only counted.
    int done = 0;
    other.updateDisplayName(
        {otherLogin->playerId}, [&](const UpdateDisplayNameResult&) { ++done; }, nullptr);
    other.updateUserData(
        {{{"PlayerName", "Guest123456"}}, UserDataPermission::Public}, [&](const EmptyResult&) { ++done; },
        nullptr);
    ASSERT_TRUE(pollUntil(other, [&] { return done == 2; }));

    std::optional<GetUserDataResult> record;
    std::optional<GetFriendsListResult> friends;
    std::optional<RealtimeTokenResult> token;
    me.addFriend(
        {otherLogin->playerId},
        [&](const EmptyResult&) {
            // Asked for from inside the addFriend callback, because the list must already contain
            // the new friend. The record and the token do not depend on that, so they are
            // requested at once.
            me.getFriendsList(
                {true}, [&](const GetFriendsListResult& r) { friends = r; }, nullptr);
        },
        nullptr);
    me.getUserData(
        {otherLogin->playerId}, [&](const GetUserDataResult& r) { record = r; }, nullptr);
    me.getRealtimeToken(
        {"5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953"}, [&](const RealtimeTokenResult& r) { token = r; }, nullptr);
    ASSERT_TRUE(pollUntil(me, [&] { return record && friends && token; }));
    EXPECT_EQ(record->data["PlayerName"].value, "Guest123456");
    // Must stop the test on an empty list, since the next line reads the first entry.
    ASSERT_EQ(friends->friends.size(), 1u);
    EXPECT_EQ(friends->friends[0].displayName, otherLogin->playerId);
    EXPECT_FALSE(token->token.empty());
}

TEST_P(BackendTest, GameClientSeesTheTakenAddressMessage) {
    BackendHttpClient client({"127.0.0.1", port(), std::chrono::milliseconds(5000)});
    std::string email = uniqueName("taken") + "@example.com";
    std::vector<std::string> messages;
    int successes = 0;
    for (int i = 0; i < 2; ++i) {
        client.registerUser(
            {"B71E4", email, "secret1", "", false}, [&](const LoginResult&) { ++successes; },
            [&](const BackendError& e) { messages.push_back(e.message); });
        // Waits for one outcome per round, success or error, so the second registration starts
        // only after the first has finished. Round 0 ends with one success, round 1 with one
        // success and one message.
        ASSERT_TRUE(
            pollUntil(client, [&] { return successes + static_cast<int>(messages.size()) == i + 1; }));
    }
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(messages, std::vector<std::string>{"EmailAddressNotAvailable"});
}

}  // namespace
}  // namespace brimvale::testing
