// The player record through the session manager: coin changes, owned items, the cue in use and the
// read at login, against the fake backend.
#include "online_fixture.h"

namespace game::testing {
namespace {

using OnlineRecord = OnlineFixture;

// The share reward is 50, so 100 becomes 150 in four places that must agree: the server's balance,
// the working copy, the label and the stored record.
TEST_F(OnlineRecord, TheCoinsShownAreTheServersBalance) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    const std::string id = session().PlayFabId;
    EXPECT_EQ(gm.coinsCount, 100) << "a new account's starting coins come from the server";
    EXPECT_EQ(label("CoinsText"), "100");
    session().claimShareReward("share-1");
    frames(2);
    EXPECT_EQ(world->coins(id), 150);
    EXPECT_EQ(gm.coinsCount, 150);
    EXPECT_EQ(label("CoinsText"), "150");
    EXPECT_EQ(stored(id, "Coins"), "150") << "the record's Coins is the ledger's balance";
    // The same share id again must leave 150; a second payment would show as 200.
    session().claimShareReward("share-1");
    frames(2);
    EXPECT_EQ(gm.coinsCount, 150) << "one share is rewarded once";
}

TEST_F(OnlineRecord, OfflineGamesAskForNoCoins) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    // The session is already logged in when the flag is set, so the zero call counts below come
    // from the flag and not from a missing login.
    gm.offlineMode = true;
    session().claimShareReward("share-2");
    session().reportMatchResult(true);
    frames(2);
    EXPECT_EQ(gm.coinsCount, 100);
    EXPECT_EQ(world->calls("ClaimReward"), 0);
    EXPECT_EQ(world->calls("ReportMatchResult"), 0);
}

TEST_F(OnlineRecord, ARefusedClaimLeavesTheCoinsAsTheyAre) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    // The failure is set up before the claim, because the next ClaimReward call is the one that
    // takes it.
    world->failNext("ClaimReward", {"Timeout", "no answer", 0});
    session().claimShareReward("share-3");
    frames(2);
    EXPECT_EQ(gm.coinsCount, 100);
    // A failed call must come off the in-flight count just as an answered one does.
    EXPECT_EQ(session().coinCallsInFlight(), 0);
}

TEST_F(OnlineRecord, BoughtItemsAndTheCueInUseAreWrittenInTheirFormats) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    const std::string id = session().PlayFabId;
    // The receipt lifts the balance from 100 to 10 100, which is needed to cover the three prices:
    // 1000 + 5000 + 1000 = 7000, leaving 3100.
    session().redeemPurchaseReceipt(world->issueReceipt("r-1", "pool_10000_coins", id), {});
    frames(2);
    session().updateBoughtCues(3, 1000, {});
    session().updateBoughtCues(5, 5000, {});
    session().updateBoughtChats(2, 1000, {});
    // The arguments are index, power, aim and time, and the stored UsedCue string keeps that
    // order.
    session().setUsedCue(3, 40, 60, 30);
    frames(2);
    EXPECT_EQ(gm.coinsCount, 3100) << "the server took the three prices from 10 100";
    EXPECT_EQ(world->coins(id), 3100);
    EXPECT_EQ(gm.ownedCues, "'0';'3';'5'");
    EXPECT_EQ(stored(id, "Cues"), "'0';'3';'5'");
    EXPECT_EQ(gm.ownedChats, ";'2'");
    EXPECT_EQ(stored(id, "Chats"), ";'2'");
    EXPECT_EQ(stored(id, "UsedCue"), "'3';'40';'60';'30'");
    EXPECT_EQ(gm.cueIndex, 3);
    EXPECT_EQ(gm.cuePower, 40);
    EXPECT_EQ(gm.cueAim, 60);
    EXPECT_EQ(gm.cueTime, 30);
}

TEST_F(OnlineRecord, TheReadAtLoginBringsBackWhatThisDeviceWroteBefore) {
    guestInMenu();
    // The price of 25 and the later reward make 100 - 25 + 50 = 125, the balance the second login
    // must bring back.
    session().updateBoughtCues(1, 25, {});
    session().setUsedCue(1, 10, 20, 30);
    session().claimShareReward("share-4");
    frames(2);
    boot();
    ASSERT_TRUE(reachMenu());
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.coinsCount, 125);
    EXPECT_EQ(gm.ownedCues, "'0';'1'");
    EXPECT_EQ(gm.cueIndex, 1);
    EXPECT_EQ(gm.cueTime, 30);
    EXPECT_EQ(label("CoinsText"), "125");
}

TEST_F(OnlineRecord, MalformedValuesLeaveTheirFieldsAndTheOtherKeysStillApply) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    // The same account from another device writes values of the wrong form.
    Peer other(world, realtimeService);
    // Logging in with the device's own stored identifier reaches the same account. The UsedCue it
    // writes has two parts where four are required.
    other.login(prefs->getString("unique_identifier"), {{"UsedCue", "'1';'2'"}});
    // These local values differ from the server's on purpose, so each check can tell a replaced
    // field (77 becomes 100) from one left alone (cue 2 stays).
    gm.coinsCount = 77;
    gm.cueIndex = 2;
    gm.ownedCues = "'0';'7'";
    gm.ownedChats = ";'1'";
    // The player is already in the menu, so the scene's name cannot show that the read has
    // finished; a growing count of loaded scenes can.
    const std::size_t loads = scenesLoaded.size();
    session().getPlayerDataRequest();
    ASSERT_TRUE(runUntil([&] { return scenesLoaded.size() > loads; }));
    EXPECT_EQ(gm.coinsCount, 100) << "the server's balance";
    EXPECT_EQ(gm.cueIndex, 2);
    EXPECT_EQ(gm.ownedCues, "'0'") << "the server's list";
    EXPECT_EQ(gm.ownedChats, ";'1'");  // an empty list does not replace the working copy
    EXPECT_EQ(scenesLoaded.back(), "Menu");
}

TEST_F(OnlineRecord, AFailedReadLeavesThePlayerOnTheSplash) {
    world->failNext("GetUserData", {"Timeout", "no answer", 0});
    boot();
    clickGuest();
    // This wait is meant to run out, so it is given its own limit.
    EXPECT_FALSE(runUntil([this] { return inScene("Menu"); }, 120));
    EXPECT_TRUE(shown("SplashCanvas"));
}

}  // namespace
}  // namespace game::testing
