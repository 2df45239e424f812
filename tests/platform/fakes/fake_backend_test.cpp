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
    // The login comes before the failure is set up and has no callbacks; the token calls below run
    // as this player.
    backend.loginWithCustomId({"B71E4", "device", true}, nullptr, nullptr);
    // The failure is tied to the method name and used up by the first matching call, so the first
    // token request gets "boom" and the second succeeds.
    world->failNext("GetRealtimeToken", {"InternalError", "boom", 500});
    backend.getRealtimeToken({kRoomServiceId}, nullptr, onError);
    backend.getRealtimeToken(
        {kRoomServiceId}, [&](const RealtimeTokenResult&) { ++tokens; }, onError);
    backend.poll();
    EXPECT_EQ(messages, (std::vector<std::string>{"boom"}));
    EXPECT_EQ(tokens, 1);
    // The count includes the call that was made to fail, hence 2 although one token came back.
    EXPECT_EQ(world->calls("GetRealtimeToken"), 2);
}

TEST(FakeBackend, WorldShowsTheWholeStoredRecordPrivateKeysIncluded) {
    auto world = std::make_shared<FakeBackendWorld>();
    FakeBackend alice(world);
    LoginResult a;
    alice.loginWithCustomId(
        {"B71E4", "a", true}, [&](const LoginResult& r) { a = r; }, nullptr);
    alice.updateUserData({{{"UsedCue", "'0'"}}, UserDataPermission::Public}, nullptr, nullptr);
    alice.updateUserData({{{"Secret", "x"}}, UserDataPermission::Private}, nullptr, nullptr);
    alice.poll();
    const auto record = world->record(a.playerId);
    EXPECT_EQ(record.size(), 5u) << "the two written keys, the starting coins and the two owned lists";
    EXPECT_EQ(record.at("Secret").permission, UserDataPermission::Private);
    // Asking for an unknown player gives an empty record rather than an error.
    EXPECT_TRUE(world->record("nobody").empty());
}

// Two devices of one world, logged in, in one open room of the given table.
struct MatchFixture {
    // Must stay declared ahead of `a` and `b`, since members are initialised in declaration order
    // and both are built from it.
    std::shared_ptr<FakeBackendWorld> world = std::make_shared<FakeBackendWorld>();
    FakeBackend a{world}, b{world};
    std::string idA, idB;
    MatchFixture() {
        a.loginWithCustomId(
            {"B71E4", "device-a", true}, [&](const LoginResult& r) { idA = r.playerId; }, nullptr);
        b.loginWithCustomId(
            {"B71E4", "device-b", true}, [&](const LoginResult& r) { idB = r.playerId; }, nullptr);
        // The polls must come before openRoom(), which needs the ids that the login callbacks fill
        // in.
        a.poll();
        b.poll();
        world->openRoom("room", {idA, idB}, 1);
    }
    // Pays and polls in one step, so the callbacks run while the locals they refer to still exist.
    // On failure the returned result keeps its default values and only `error` tells why; on
    // success `error` keeps its earlier text.
    EntryFeeResult pay(FakeBackend& who, std::string* error = nullptr) {
        EntryFeeResult out;
        who.payEntryFee(
            {"room"}, [&](const EntryFeeResult& r) { out = r; },
            [&](const BackendError& e) {
                if (error) *error = e.code;
            });
        who.poll();
        return out;
    }
    // Works like pay(): the result is default-valued when the report is refused, and `error` is
    // written only then.
    MatchResultResult report(FakeBackend& who, const std::string& matchId, const std::string& winner,
                             std::string* error = nullptr) {
        MatchResultResult out;
        who.reportMatchResult(
            {matchId, winner}, [&](const MatchResultResult& r) { out = r; },
            [&](const BackendError& e) {
                if (error) *error = e.code;
            });
        who.poll();
        return out;
    }
};

TEST(FakeBackend, AgreedResultPaysTheWinnerTwiceTheFeeOnceAndARematchIsANewMatch) {
    MatchFixture f;
    // Both players pay into one match. The fee of 100 takes A to 0 coins, so each player began
    // with 100, and the prize is the two fees together, 200.
    const auto feeA = f.pay(f.a);
    const auto feeB = f.pay(f.b);
    EXPECT_EQ(feeA.matchId, feeB.matchId);
    EXPECT_EQ(feeA.fee, 100);
    EXPECT_EQ(f.world->coins(f.idA), 0);
    // One report settles nothing, even when it names a winner; the second player's matching report
    // does.
    EXPECT_FALSE(f.report(f.a, feeA.matchId, f.idA).settled);
    const auto settled = f.report(f.b, feeA.matchId, f.idA);
    EXPECT_TRUE(settled.prizePaid);
    EXPECT_EQ(settled.prize, 200);
    // B repeats its report after the settlement. A second payment would take A to 400 instead of
    // 200.
    f.report(f.b, feeA.matchId, f.idA);
    EXPECT_EQ(f.world->coins(f.idA), 200) << "paid once";

    // A can pay again out of its prize, and since the first match is settled this opens a new one.
    const auto rematch = f.pay(f.a);
    EXPECT_NE(rematch.matchId, feeA.matchId);
    std::string error;
    // B spent its 100 on the first match and won nothing, so it cannot pay for the rematch.
    f.pay(f.b, &error);
    EXPECT_EQ(error, "InsufficientCoins");
    // Only A has paid for the rematch, so no result is accepted yet. `error` still held
    // "InsufficientCoins", so an accepted report would fail the next check.
    f.report(f.a, rematch.matchId, f.idA, &error);
    EXPECT_EQ(error, "MatchNotReady");
}

TEST(FakeBackend, DisagreeingReportsPayNoOneAndOutsidersAreRefused) {
    MatchFixture f;
    const auto fee = f.pay(f.a);
    f.pay(f.b);
    f.report(f.a, fee.matchId, f.idA);
    // A named itself and B names itself. The second report closes the match although the two
    // disagree, with no prize.
    const auto result = f.report(f.b, fee.matchId, f.idB);
    EXPECT_TRUE(result.settled);
    EXPECT_FALSE(result.prizePaid);
    // Both fees of 100 stay spent: a disagreement does not return them.
    EXPECT_EQ(f.world->coins(f.idA) + f.world->coins(f.idB), 0);

    // The stranger shares the world, so the room and match exist for it too; it is refused because
    // it was not among the players given to openRoom().
    FakeBackend stranger(f.world);
    stranger.loginWithCustomId({"B71E4", "device-c", true}, nullptr, nullptr);
    stranger.poll();
    std::string error;
    f.pay(stranger, &error);
    EXPECT_EQ(error, "NotInRoom");
    f.report(stranger, fee.matchId, f.idA, &error);
    EXPECT_EQ(error, "NotInMatch");
}

}  // namespace
}  // namespace brimvale::platform
