/*
 * Checks the in-memory backend directly, without a harness. A call only queues its answer, and
 * poll() on the same client delivers it, so each test makes its calls, polls, and then reads the
 * locals its callbacks filled. Clients built on one FakeBackendWorld share accounts and records
 * while each keeps its own login, which is how two players are played against each other.
 */
#include "platform/fakes/fake_backend.h"

#include <gtest/gtest.h>

namespace brimvale::platform {
namespace {

// A single poll is enough for the fake to answer. No error callback is passed, so a failed login
// shows up only as a default LoginResult.
LoginResult guestLogin(FakeBackend& backend, const std::string& id) {
    LoginResult result;
    backend.loginWithCustomId(
        {"T", id, true}, [&](const LoginResult& r) { result = r; }, nullptr);
    backend.poll();
    return result;
}

TEST(FakeBackend, ContinuationsRunFromPollNeverInsideTheCall) {
    FakeBackend backend;
    int successes = 0;
    backend.loginWithCustomId(
        {"T", "device-1", true}, [&](const LoginResult&) { ++successes; }, nullptr);
    EXPECT_EQ(successes, 0);
    backend.poll();
    EXPECT_EQ(successes, 1);
    backend.poll();
    EXPECT_EQ(successes, 1) << "exactly one continuation per call";
}

TEST(FakeBackend, PlayerCallsNeedALogin) {
    FakeBackend backend;
    std::string code;
    backend.getUserData({}, nullptr, [&](const BackendError& e) { code = e.code; });
    backend.poll();
    EXPECT_EQ(code, "NotAuthenticated");
}

TEST(FakeBackend, OthersSeeOnlyPublicKeysAndWritesGoToTheCallersRecord) {
    auto world = std::make_shared<FakeBackendWorld>();
    FakeBackend alice(world), bob(world);
    auto a = guestLogin(alice, "a");
    guestLogin(bob, "b");
    alice.updateUserData({{{"Coins", "100"}}, UserDataPermission::Public}, nullptr, nullptr);
    alice.updateUserData({{{"Secret", "x"}}, UserDataPermission::Private}, nullptr, nullptr);
    // Bob writes the same key with another value, so reading 100 from Alice's record below proves
    // that his write did not land there.
    bob.updateUserData({{{"Coins", "5"}}, UserDataPermission::Public}, nullptr, nullptr);
    alice.poll();
    bob.poll();
    GetUserDataResult seen;
    bob.getUserData(
        {a.playerId}, [&](const GetUserDataResult& r) { seen = r; }, nullptr);
    bob.poll();
    EXPECT_EQ(seen.data.size(), 1u);
    EXPECT_EQ(seen.data["Coins"].value, "100");
    // The world's own view ignores permissions: both Coins and Secret are counted, although Bob
    // was shown one key.
    EXPECT_EQ(world->record(a.playerId).size(), 2u);
}

TEST(FakeBackend, TakenEmailAndInjectedFailuresReportTheServersCodes) {
    auto world = std::make_shared<FakeBackendWorld>();
    FakeBackend backend(world);
    std::vector<std::string> messages;
    auto onError = [&](const BackendError& e) { messages.push_back(e.message); };
    backend.registerUser({"T", "a@b.example", "secret1", "", false}, nullptr, onError);
    backend.registerUser({"T", "a@b.example", "secret1", "", false}, nullptr, onError);
    // The injected failure is used up by one call. The first token request reports boom, the
    // second adds no message, and both are counted in calls().
    world->failNext("GetRealtimeToken", {"InternalError", "boom", 500});
    backend.getRealtimeToken({"app"}, nullptr, onError);
    backend.getRealtimeToken({"app"}, nullptr, onError);
    backend.poll();
    EXPECT_EQ(messages, (std::vector<std::string>{"EmailAddressNotAvailable", "boom"}));
    EXPECT_EQ(world->calls("GetRealtimeToken"), 2);
}

TEST(FakeBackend, GuestAccountIsCreatedOnceAndFriendsAreListedWithDisplayNames) {
    auto world = std::make_shared<FakeBackendWorld>();
    FakeBackend me(world), other(world);
    auto first = guestLogin(me, "dev");
    auto second = guestLogin(me, "dev");
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_FALSE(second.newlyCreated);
    EXPECT_EQ(first.playerId, second.playerId);
    auto o = guestLogin(other, "dev2");
    // The display name is set to the player's own id, so the friends list below can be compared
    // with o.playerId.
    other.updateDisplayName({o.playerId}, nullptr, nullptr);
    other.poll();
    std::string code;
    me.addFriend({o.playerId}, nullptr, nullptr);
    me.addFriend({o.playerId}, nullptr, [&](const BackendError& e) { code = e.code; });
    GetFriendsListResult list;
    me.getFriendsList(
        {}, [&](const GetFriendsListResult& r) { list = r; }, nullptr);
    // One poll answers all three calls in the order they were made, so the list already holds the
    // friend, and holds it once despite the repeated add.
    me.poll();
    EXPECT_EQ(code, "UsersAlreadyFriends");
    ASSERT_EQ(list.friends.size(), 1u);
    EXPECT_EQ(list.friends[0].displayName, o.playerId);
}

}  // namespace
}  // namespace brimvale::platform
