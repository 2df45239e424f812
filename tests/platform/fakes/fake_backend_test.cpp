// What the fake backend offers tests beyond the service's contract (which the contract suite checks):
// injected failures, call counts and a direct look at the stored records.
#include "platform/fakes/fake_backend.h"

#include <gtest/gtest.h>

namespace brimvale::platform {
namespace {

constexpr const char* kRoomServiceId = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953";

TEST(FakeBackend, InjectedFailureEndsOnlyTheNextCallAndEveryCallIsCounted) {
    auto world = std::make_shared<FakeBackendWorld>();
    FakeBackend backend(world);
    std::vector<std::string> messages;
    int tokens = 0;
    auto onError = [&](const BackendError& e) { messages.push_back(e.message); };
    backend.loginWithCustomId({"B71E4", "device", true}, nullptr, nullptr);
    world->failNext("GetRealtimeToken", {"InternalError", "boom", 500});
    backend.getRealtimeToken({kRoomServiceId}, nullptr, onError);
    backend.getRealtimeToken(
        {kRoomServiceId}, [&](const RealtimeTokenResult&) { ++tokens; }, onError);
    backend.poll();
    EXPECT_EQ(messages, (std::vector<std::string>{"boom"}));
    EXPECT_EQ(tokens, 1);
    EXPECT_EQ(world->calls("GetRealtimeToken"), 2);
}

TEST(FakeBackend, WorldShowsTheWholeStoredRecordPrivateKeysIncluded) {
    auto world = std::make_shared<FakeBackendWorld>();
    FakeBackend alice(world);
    LoginResult a;
    alice.loginWithCustomId(
        {"B71E4", "a", true}, [&](const LoginResult& r) { a = r; }, nullptr);
    alice.updateUserData({{{"Coins", "100"}}, UserDataPermission::Public}, nullptr, nullptr);
    alice.updateUserData({{{"Secret", "x"}}, UserDataPermission::Private}, nullptr, nullptr);
    alice.poll();
    const auto record = world->record(a.playerId);
    EXPECT_EQ(record.size(), 2u);
    EXPECT_EQ(record.at("Secret").permission, UserDataPermission::Private);
    EXPECT_TRUE(world->record("nobody").empty());
}

}  // namespace
}  // namespace brimvale::platform
