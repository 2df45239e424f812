/*
 * Plays the game's side of the backend through clients made by the harness, so the same
 * expectations hold for whichever service the harness stands up. A test starts a call, pumps the
 * client with until() or await() until the answer has landed in a local, and only then checks it.
 * Callbacks capture those locals by reference, so a call should be answered before its test ends.
 * Accounts, devices and receipts get their names from freshName, because checks such as
 * newlyCreated and the starting balance hold only for names the service has not met.
 */
#include "platform/contract/backend_contract.h"

#include <vector>

namespace brimvale::testing {

using namespace brimvale::platform;

// Uses EXPECT and not ASSERT, since a gtest ASSERT cannot return from a function that has a
// result. After a failed login the caller therefore goes on with a default LoginResult, and its
// later checks may fail as a consequence.
LoginResult BackendContract::guestLogin(BackendService& service, const std::string& customId) {
    std::optional<LoginResult> result;
    std::string error;
    service.loginWithCustomId(
        {"B71E4", customId, true}, [&](const LoginResult& r) { result = r; },
        [&](const BackendError& e) { error = e.code; });
    // Either outcome ends the wait, so a refused login is reported with its code at once and does
    // not use up the harness's patience.
    EXPECT_TRUE(until(service, [&] { return result || !error.empty(); })) << "no answer to the login";
    EXPECT_TRUE(result) << error;
    return result.value_or(LoginResult{});
}

TEST_P(BackendContract, ContinuationsRunFromPollNeverInsideTheCallAndOnlyOnce) {
    auto backend = harness_->makeClient();
    int successes = 0;
    int errors = 0;
    backend->loginWithCustomId(
        {"B71E4", freshName("device-"), true}, [&](const LoginResult&) { ++successes; },
        [&](const BackendError&) { ++errors; });
    EXPECT_EQ(successes, 0);
    ASSERT_TRUE(until(*backend, [&] { return successes + errors > 0; }));
    // The wait stops at the first answer. These extra polls give a wrongly repeated continuation
    // the chance to show up in the counters.
    for (int i = 0; i < 20; ++i) backend->poll();
    EXPECT_EQ(successes, 1) << "exactly one continuation per call";
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(backend->isLoggedIn());
}

TEST_P(BackendContract, PlayerCallsNeedALoginAndLogoutDropsIt) {
    auto backend = harness_->makeClient();
    std::vector<std::string> codes;
    auto onError = [&](const BackendError& e) { codes.push_back(e.code); };
    backend->getUserData({}, nullptr, onError);
    ASSERT_TRUE(until(*backend, [&] { return codes.size() == 1; }));
    guestLogin(*backend, freshName("device-"));
    backend->logout();
    EXPECT_FALSE(backend->isLoggedIn());
    backend->updateUserData({{{"UsedCue", "'1'"}}, UserDataPermission::Public}, nullptr, onError);
    // Both refusals go into the same vector, so the wait is for a second entry; the first is still
    // there from before the login.
    ASSERT_TRUE(until(*backend, [&] { return codes.size() == 2; }));
    EXPECT_EQ(codes, (std::vector<std::string>{"NotLoggedIn", "NotLoggedIn"}));
}

TEST_P(BackendContract, GuestAccountIsCreatedOnceAndFriendsAreListedWithDisplayNames) {
    auto me = harness_->makeClient();
    auto other = harness_->makeClient();
    const auto device = freshName("dev-");
    const auto first = guestLogin(*me, device);
    const auto second = guestLogin(*me, device);
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_FALSE(second.newlyCreated);
    EXPECT_EQ(first.playerId, second.playerId);
    EXPECT_FALSE(first.sessionTicket.empty());
    const auto o = guestLogin(*other, freshName("dev-"));
    std::optional<UpdateDisplayNameResult> renamed;
    other->updateDisplayName(
        {o.playerId}, [&](const UpdateDisplayNameResult& r) { renamed = r; }, nullptr);
    ASSERT_TRUE(until(*other, [&] { return renamed.has_value(); }));
    EXPECT_EQ(renamed->displayName, o.playerId);

    std::string code;
    int added = 0;
    std::optional<GetFriendsListResult> list;
    me->addFriend(
        {o.playerId}, [&](const EmptyResult&) { ++added; }, nullptr);
    // The first add must be finished before the second is sent. With both in flight the service
    // could take them in either order, and the callback that expects the refusal might belong to
    // the one that succeeded.
    ASSERT_TRUE(until(*me, [&] { return added == 1; }));
    me->addFriend({o.playerId}, nullptr, [&](const BackendError& e) { code = e.code; });
    // The list can be requested alongside the repeated add, because a refused add changes nothing
    // and either order gives one friend.
    me->getFriendsList(
        {}, [&](const GetFriendsListResult& r) { list = r; }, nullptr);
    ASSERT_TRUE(until(*me, [&] { return !code.empty() && list.has_value(); }));
    EXPECT_EQ(code, "UsersAlreadyFriends");
    ASSERT_EQ(list->friends.size(), 1u);
    EXPECT_EQ(list->friends[0].playerId, o.playerId);
    EXPECT_EQ(list->friends[0].displayName, o.playerId);

    int removed = 0;
    me->removeFriend(
        {o.playerId}, [&](const EmptyResult&) { ++removed; }, nullptr);
    ASSERT_TRUE(until(*me, [&] { return removed == 1; }));
    // Calls in flight together may be served in any order; the list is asked for once the removal is done.
    list.reset();
    me->getFriendsList(
        {}, [&](const GetFriendsListResult& r) { list = r; }, nullptr);
    ASSERT_TRUE(until(*me, [&] { return list.has_value(); }));
    EXPECT_TRUE(list->friends.empty());
    // The wait below ends as soon as code is not empty. Left uncleared, UsersAlreadyFriends from
    // the earlier add would end it before the new answer came.
    code.clear();
    me->removeFriend({o.playerId}, nullptr, [&](const BackendError& e) { code = e.code; });
    ASSERT_TRUE(until(*me, [&] { return !code.empty(); }));
    EXPECT_EQ(code, "FriendNotFound");
}

TEST_P(BackendContract, OthersSeeOnlyPublicKeysAndWritesGoToTheCallersRecord) {
    auto alice = harness_->makeClient();
    auto bob = harness_->makeClient();
    const auto a = guestLogin(*alice, freshName("a-"));
    guestLogin(*bob, freshName("b-"));
    int written = 0;
    // One counter serves both clients, so Alice's two writes bring it to 2 and Bob's brings it to
    // 3.
    auto count = [&](const EmptyResult&) { ++written; };
    // Permission belongs to the whole call and not to a single key, so a public and a private key
    // take two calls.
    alice->updateUserData({{{"UsedCue", "'3'"}}, UserDataPermission::Public}, count, nullptr);
    alice->updateUserData({{{"Secret", "x"}}, UserDataPermission::Private}, count, nullptr);
    ASSERT_TRUE(until(*alice, [&] { return written == 2; }));
    bob->updateUserData({{{"UsedCue", "'5'"}}, UserDataPermission::Public}, count, nullptr);
    ASSERT_TRUE(until(*bob, [&] { return written == 3; }));

    std::optional<GetUserDataResult> seen;
    std::optional<GetUserDataResult> own;
    bob->getUserData(
        {a.playerId}, [&](const GetUserDataResult& r) { seen = r; }, nullptr);
    alice->getUserData(
        {}, [&](const GetUserDataResult& r) { own = r; }, nullptr);
    // Each wait polls only the client it is given. Alice's answer is delivered in the second wait,
    // once her own client is polled.
    ASSERT_TRUE(until(*bob, [&] { return seen.has_value(); }));
    ASSERT_TRUE(until(*alice, [&] { return own.has_value(); }));
    EXPECT_EQ(seen->playerId, a.playerId);
    EXPECT_EQ(seen->data.size(), 4u) << "the written key, the starting coins and the two owned lists";
    EXPECT_EQ(seen->data["UsedCue"].value, "'3'");
    EXPECT_EQ(seen->data["Coins"].value, "100");
    // The owner sees the four public entries plus the private Secret.
    EXPECT_EQ(own->data.size(), 5u);
    EXPECT_EQ(own->data["Cues"].value, "'0'");
    EXPECT_EQ(own->data["UsedCue"].value, "'3'") << "bob's write went to his own record";
    EXPECT_EQ(own->data["Secret"].value, "x");
    EXPECT_EQ(own->data["Secret"].permission, UserDataPermission::Private);
}

TEST_P(BackendContract, TakenEmailIsRefusedWithTheMessageTheGameShows) {
    auto backend = harness_->makeClient();
    const auto email = freshName("taken") + "@example.com";
    std::vector<std::string> messages;
    int successes = 0;
    for (int i = 0; i < 2; ++i) {
        backend->registerUser(
            {"B71E4", email, "secret1", "", false}, [&](const LoginResult&) { ++successes; },
            [&](const BackendError& e) { messages.push_back(e.message); });
        // Waits for i + 1 answers of either kind, so the first registration is complete before the
        // second tries the same address. One success and one message must be the result.
        ASSERT_TRUE(until(*backend, [&] { return successes + static_cast<int>(messages.size()) == i + 1; }));
    }
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(messages, std::vector<std::string>{"EmailAddressNotAvailable"});

    std::optional<LoginResult> byEmail;
    std::string wrong;
    // A separate client starts without a login, so what it gets depends on the email and password
    // alone and not on the session that registration opened.
    auto other = harness_->makeClient();
    other->loginWithEmail({"B71E4", email, "not-it"}, nullptr,
                          [&](const BackendError& e) { wrong = e.code; });
    ASSERT_TRUE(until(*other, [&] { return !wrong.empty(); }));
    EXPECT_EQ(wrong, "InvalidEmailOrPassword");
    other->loginWithEmail(
        {"B71E4", email, "secret1"}, [&](const LoginResult& r) { byEmail = r; }, nullptr);
    ASSERT_TRUE(until(*other, [&] { return byEmail.has_value(); }));
    EXPECT_FALSE(byEmail->newlyCreated);
}

TEST_P(BackendContract, SocialLoginCreatesTheAccountOnceAndAnUnknownTokenFails) {
    auto backend = harness_->makeClient();
    const auto token = harness_->socialToken(freshName("social-"));
    std::vector<LoginResult> logins;
    for (int i = 0; i < 2; ++i) {
        backend->loginWithSocialToken(
            {"B71E4", token, true}, [&](const LoginResult& r) { logins.push_back(r); }, nullptr);
        // The second login starts only after the first has answered; otherwise either of the two
        // could be the one that creates the account.
        ASSERT_TRUE(until(*backend, [&] { return logins.size() == static_cast<std::size_t>(i + 1); }));
    }
    EXPECT_TRUE(logins[0].newlyCreated);
    EXPECT_FALSE(logins[1].newlyCreated);
    EXPECT_EQ(logins[0].playerId, logins[1].playerId);
    std::string code;
    // The prefix turns the accepted token into a different string. Creation is still allowed by
    // the flag, so the refusal comes from the token and not from a missing account.
    backend->loginWithSocialToken({"B71E4", "bad-" + token, true}, nullptr,
                                  [&](const BackendError& e) { code = e.code; });
    ASSERT_TRUE(until(*backend, [&] { return !code.empty(); }));
    EXPECT_EQ(code, "InvalidSocialToken");
}

TEST_P(BackendContract, LoggedInPlayerGetsARealtimeTokenAndCallsMayBeMadeFromAContinuation) {
    auto backend = harness_->makeClient();
    std::optional<RealtimeTokenResult> token;
    std::optional<GetFriendsListResult> friends;
    backend->loginWithCustomId(
        {"B71E4", freshName("device-"), true},
        [&](const LoginResult&) {
            // The game asks for its token as soon as the login ends.
            backend->getRealtimeToken(
                {"5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953"}, [&](const RealtimeTokenResult& r) { token = r; },
                nullptr);
            backend->getFriendsList(
                {true}, [&](const GetFriendsListResult& r) { friends = r; }, nullptr);
        },
        nullptr);
    ASSERT_TRUE(until(*backend, [&] { return token.has_value() && friends.has_value(); }));
    EXPECT_FALSE(token->token.empty());
    EXPECT_GT(token->expiresAt, 0);
    EXPECT_TRUE(friends->friends.empty()) << "a guest has no social friends";
}

TEST_P(BackendContract, LoginsNamingAnotherTitleAndTokensForUnknownServicesAreRefused) {
    auto backend = harness_->makeClient();
    std::string code;
    backend->loginWithCustomId({"0000A", freshName("device-"), true}, nullptr,
                               [&](const BackendError& e) { code = e.code; });
    ASSERT_TRUE(until(*backend, [&] { return !code.empty(); }));
    EXPECT_EQ(code, "InvalidTitleId");

    bool loggedIn = false;
    // Logs in under the accepted title first, so that the refusal below is about the application
    // id and not about a missing login.
    backend->loginWithCustomId(
        {"B71E4", freshName("device-"), true}, [&](const LoginResult&) { loggedIn = true; }, nullptr);
    ASSERT_TRUE(until(*backend, [&] { return loggedIn; }));
    code.clear();
    backend->getRealtimeToken({"some-other-app"}, nullptr, [&](const BackendError& e) { code = e.code; });
    ASSERT_TRUE(until(*backend, [&] { return !code.empty(); }));
    EXPECT_EQ(code, "InvalidApplicationId");
}

TEST_P(BackendContract, CoinsAreKeptByTheServiceAndAClientCannotWriteThem) {
    auto backend = harness_->makeClient();
    guestLogin(*backend, freshName("coins-"));
    // A failed read becomes -1, which no expected balance equals, so an error cannot pass for a
    // correct amount.
    auto coins = [&] {
        return await<CoinsResult>(*backend, [&](auto ok, auto fail) { backend->getCoins({}, ok, fail); })
            .value_or(CoinsResult{-1})
            .coins;
    };
    EXPECT_EQ(coins(), 100) << "a new account's starting coins";
    std::string error;
    await<EmptyResult>(
        *backend,
        [&](auto ok, auto fail) {
            backend->updateUserData({{{"Coins", "1000000"}}, UserDataPermission::Public}, ok, fail);
        },
        &error);
    EXPECT_EQ(error, "CoinsAreServerKept");
    // Reads the balance again, since an error code alone would not show that the write had no
    // effect.
    EXPECT_EQ(coins(), 100);
}

TEST_P(BackendContract, ShopAndRewardsChangeCoinsOnlyForWhatTheyAllow) {
    auto backend = harness_->makeClient();
    guestLogin(*backend, freshName("shop-"));
    // await() overwrites error on every call and leaves it empty on success, so the helpers can
    // share one string without clearing it between steps.
    auto reward = [&](RewardType type, const std::string& reference, std::string* error) {
        return await<RewardResult>(
            *backend,
            [&](auto ok, auto fail) {
                backend->claimReward({type, reference}, ok, fail);
            },
            error);
    };
    auto buy = [&](ShopItemType type, int index, std::string* error) {
        return await<ShopPurchaseResult>(
            *backend,
            [&](auto ok, auto fail) {
                backend->buyShopItem({type, index}, ok, fail);
            },
            error);
    };
    std::string error;
    auto ad = reward(RewardType::Ad, "", &error);
    // Stops the test here on failure, because the next lines dereference the optional.
    ASSERT_TRUE(ad) << error;
    EXPECT_EQ(ad->credited, 50);
    EXPECT_EQ(ad->coins, 150);
    const auto invited = freshName("friend-");
    ASSERT_TRUE(reward(RewardType::Invite, invited, &error)) << error;
    EXPECT_FALSE(reward(RewardType::Invite, invited, &error));
    EXPECT_EQ(error, "RewardAlreadyClaimed") << "an invited friend earns the reward once";

    auto pack = buy(ShopItemType::Chat, 0, &error);  // 100 coins
    ASSERT_TRUE(pack) << error;
    // Starting coins 100, plus 50 for the ad, plus the invite reward, less 100 for this pack,
    // leaves 100. The invite must therefore have paid 50, and the refused repeat nothing.
    EXPECT_EQ(pack->coins, 100);
    EXPECT_EQ(pack->owned, ";'0'");
    EXPECT_FALSE(buy(ShopItemType::Chat, 0, &error));
    EXPECT_EQ(error, "ItemAlreadyOwned");
    // The balance is 100 at this point, so a price of 500 is refused for lack of coins. The index
    // differs from the pack just bought, which keeps ItemAlreadyOwned out of the answer.
    EXPECT_FALSE(buy(ShopItemType::Chat, 1, &error));  // 500 coins
    EXPECT_EQ(error, "InsufficientCoins");
    EXPECT_FALSE(buy(ShopItemType::Cue, 0, &error));
    EXPECT_EQ(error, "ItemAlreadyOwned") << "every player owns cue 0";
}

TEST_P(BackendContract, AStoreReceiptCreditsItsProductOnceAndOnlyToItsBuyer) {
    auto backend = harness_->makeClient();
    const auto me = guestLogin(*backend, freshName("buyer-"));
    auto redeem = [&](const std::string& receipt, std::string* error) {
        return await<PurchaseCreditResult>(
            *backend, [&](auto ok, auto fail) { backend->redeemPurchaseReceipt({receipt}, ok, fail); },
            error);
    };
    // The harness makes a receipt from an id, a product and the buyer's player id. The cases below
    // change one of the last two at a time to reach each refusal.
    const auto receipt = harness_->purchaseReceipt(freshName("receipt-"), "pool_1000_coins", me.playerId);
    std::string error;
    auto credited = redeem(receipt, &error);
    ASSERT_TRUE(credited) << error;
    EXPECT_EQ(credited->productId, "pool_1000_coins");
    EXPECT_EQ(credited->credited, 1000);
    // The starting 100 coins plus the 1000 credited.
    EXPECT_EQ(credited->coins, 1100);
    EXPECT_FALSE(redeem(receipt, &error));
    EXPECT_EQ(error, "ReceiptAlreadyUsed");
    // A fresh receipt id is used for each refusal, so the reason cannot be that the receipt was
    // already redeemed. Here only the buyer is wrong.
    EXPECT_FALSE(
        redeem(harness_->purchaseReceipt(freshName("receipt-"), "pool_1000_coins", "someone-else"), &error));
    EXPECT_EQ(error, "InvalidReceipt");
    // The buyer is right again and only the product is one the service does not sell.
    EXPECT_FALSE(
        redeem(harness_->purchaseReceipt(freshName("receipt-"), "pool_3_coins", me.playerId), &error));
    EXPECT_EQ(error, "UnknownProduct");
}

}  // namespace brimvale::testing
