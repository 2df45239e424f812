// The player record through the session manager: coin changes, owned items, the cue in use and the
// read at login, against the fake backend.
#include "online_fixture.h"

namespace game::testing {
namespace {

using OnlineRecord = OnlineFixture;

TEST_F(OnlineRecord, CoinChangesWriteTheNewTotalAndRefreshTheCounters) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    const std::string id = session().PlayFabId;
    gm.coinsCount = 1000;
    session().addCoinsRequest(-250);
    EXPECT_EQ(gm.coinsCount, 750);  // at once, before the answer
    frames(2);
    EXPECT_EQ(stored(id, "Coins"), "750");
    EXPECT_EQ(label("CoinsText"), "750");
    gm.coinsCount = 950;
    session().addCoinsRequest(250);
    frames(2);
    EXPECT_EQ(stored(id, "Coins"), "1200");
    EXPECT_EQ(label("CoinsText"), "1 200");
}

TEST_F(OnlineRecord, OfflineGamesChangeNoCoins) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    const int writes = world->calls("UpdateUserData");
    gm.offlineMode = true;
    session().addCoinsRequest(-50);
    session().addCoinsRequest(100);
    frames(2);
    EXPECT_EQ(gm.coinsCount, 100);
    EXPECT_EQ(world->calls("UpdateUserData"), writes);
}

TEST_F(OnlineRecord, AFailedCoinWriteKeepsTheLocalCountAndTheNextWriteRepairsTheRecord) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    const std::string id = session().PlayFabId;
    world->failNext("UpdateUserData", {"Timeout", "no answer", 0});
    session().addCoinsRequest(50);
    frames(2);
    EXPECT_EQ(gm.coinsCount, 150);
    EXPECT_EQ(stored(id, "Coins"), "100");
    session().addCoinsRequest(10);
    frames(2);
    EXPECT_EQ(stored(id, "Coins"), "160");
}

TEST_F(OnlineRecord, BoughtItemsAndTheCueInUseAreWrittenInTheirFormats) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    const std::string id = session().PlayFabId;
    session().updateBoughtCues(3);
    session().updateBoughtCues(5);
    session().updateBoughtChats(2);
    session().setUsedCue(3, 40, 60, 30);
    frames(2);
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
    session().updateBoughtCues(4);
    session().setUsedCue(4, 10, 20, 30);
    session().addCoinsRequest(23);
    frames(2);
    boot();
    ASSERT_TRUE(reachMenu());
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.coinsCount, 123);
    EXPECT_EQ(gm.ownedCues, "'0';'4'");
    EXPECT_EQ(gm.cueIndex, 4);
    EXPECT_EQ(gm.cueTime, 30);
    EXPECT_EQ(label("CoinsText"), "123");
}

TEST_F(OnlineRecord, MalformedValuesLeaveTheirFieldsAndTheOtherKeysStillApply) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    // The same account from another device writes values of the wrong form.
    Peer other(world, realtimeService);
    other.login(prefs->getString("unique_identifier"),
                {{"Coins", "12abc"}, {"UsedCue", "'1';'2'"}, {"Cues", "'0';'7'"}, {"Chats", ""}});
    gm.coinsCount = 77;
    gm.cueIndex = 2;
    gm.ownedChats = ";'1'";
    const std::size_t loads = scenesLoaded.size();
    session().getPlayerDataRequest();
    ASSERT_TRUE(runUntil([&] { return scenesLoaded.size() > loads; }));
    EXPECT_EQ(gm.coinsCount, 77);
    EXPECT_EQ(gm.cueIndex, 2);
    EXPECT_EQ(gm.ownedCues, "'0';'7'");
    EXPECT_EQ(gm.ownedChats, ";'1'");  // an empty list does not replace the working copy
    EXPECT_EQ(scenesLoaded.back(), "Menu");
}

TEST_F(OnlineRecord, AReadThatOvertakesACoinWriteDoesNotTakeBackTheNewCoins) {
    guestInMenu();
    GameManager& gm = GameManager::Instance();
    const std::string id = session().PlayFabId;
    backend->holdWrites = true;
    session().addCoinsRequest(50);
    session().getPlayerDataRequest();  // answers with the stored 100 while the write is held
    frames(3);
    EXPECT_EQ(gm.coinsCount, 150);
    backend->releaseWrites();
    frames(2);
    EXPECT_EQ(stored(id, "Coins"), "150");
    EXPECT_EQ(session().coinWritesInFlight(), 0);
    // With nothing in flight the read applies again.
    gm.coinsCount = 1;
    session().getPlayerDataRequest();
    frames(2);
    EXPECT_EQ(gm.coinsCount, 150);
}

TEST_F(OnlineRecord, AFailedReadLeavesThePlayerOnTheSplash) {
    world->failNext("GetUserData", {"Timeout", "no answer", 0});
    boot();
    clickGuest();
    EXPECT_FALSE(runUntil([this] { return inScene("Menu"); }, 120));
    EXPECT_TRUE(shown("SplashCanvas"));
}

}  // namespace
}  // namespace game::testing
