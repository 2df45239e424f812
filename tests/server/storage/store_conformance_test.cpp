// One suite, run against every Store implementation: SQLite always, PostgreSQL when BRIMVALE_TEST_PG_URL
// names a server.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "server/storage/pg_store.h"
#include "server/storage/pg_test_database.h"
#include "server/storage/sqlite_store.h"
#include "server/tokens/crypto.h"

namespace brimvale::server {
namespace {

// Opens a fresh, empty store for each test, picked by the parameter string. The test bodies talk
// to store_ through the Store interface alone, so an expectation that holds for one backend has to
// hold for the other. dir_ is set in SQLite runs and pg_ in PostgreSQL runs, and both outlive
// store_ so that reopen() can find the same data again.
class StoreConformance : public ::testing::TestWithParam<std::string> {
protected:
    // A skip or a fatal failure in here keeps the test body from running, but GoogleTest still
    // calls TearDown, which therefore has to cope with members that were never set.
    void SetUp() override {
        if (GetParam() == "sqlite") {
            // The random suffix, 6 bytes written as 12 hex digits, keeps tests that run at the
            // same time out of each other's directories.
            dir_ = std::filesystem::temp_directory_path() /
                   ("brimvale-store-" + crypto::toHex(crypto::randomBytes(6)));
            auto opened = SqliteStore::open(dir_ / "test.sqlite3");
            ASSERT_TRUE(opened.store) << opened.error;
            store_ = std::move(opened.store);
        } else {
            pg_ = std::make_unique<testing::PgTestDatabase>();
            // Only a missing server URL skips. When a URL is given but the schema cannot be made,
            // the next assertion fails the test, so a broken server does not pass unnoticed.
            if (testing::PgTestDatabase::notConfigured()) GTEST_SKIP() << pg_->error();
            ASSERT_FALSE(pg_->url().empty()) << pg_->error();
            auto opened = PgStore::open(pg_->url(), 4);
            ASSERT_TRUE(opened.store) << opened.error;
            store_ = std::move(opened.store);
        }
    }
    // The store goes first, so that it has let go of its database before the schema is dropped or
    // the directory deleted. dir_ stays empty in PostgreSQL runs, and the check keeps remove_all
    // away from an empty path.
    void TearDown() override {
        store_.reset();
        pg_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Closes the store before opening a new one on the same file or schema, so whatever a test
    // reads afterwards comes from the database and not from the old object's memory.
    void reopen() {
        store_.reset();
        auto opened =
            GetParam() == "sqlite" ? SqliteStore::open(dir_ / "test.sqlite3") : PgStore::open(pg_->url(), 2);
        ASSERT_TRUE(opened.store) << opened.error;
        store_ = std::move(opened.store);
    }

    // Creates an account whose custom id is derived from the player id, so several players in one
    // test do not collide. A failure is recorded without stopping the test.
    std::string player(const std::string& id) {
        EXPECT_EQ(store_->createAccount(id, "cid-" + id, "", "", "", 100), StoreStatus::Ok);
        return id;
    }

    std::filesystem::path dir_;
    std::unique_ptr<testing::PgTestDatabase> pg_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreConformance, AccountsAreFoundByEachIdentityAndIdentitiesAreUnique) {
    ASSERT_EQ(store_->createAccount("P1", "guest-1", "", "", "", 1), StoreStatus::Ok);
    ASSERT_EQ(store_->createAccount("P2", "", "a@b.example", "hash", "", 1), StoreStatus::Ok);
    ASSERT_EQ(store_->createAccount("P3", "", "", "", "fb-9", 1), StoreStatus::Ok);
    // The player id is new in this call and the next, so the conflict can come only from the
    // custom id or the email. The third call turns this round: the custom id is new and the player
    // id is taken.
    EXPECT_EQ(store_->createAccount("P4", "guest-1", "", "", "", 1), StoreStatus::Conflict);
    EXPECT_EQ(store_->createAccount("P5", "", "a@b.example", "h", "", 1), StoreStatus::Conflict);
    EXPECT_EQ(store_->createAccount("P1", "guest-2", "", "", "", 1), StoreStatus::Conflict);

    Account a;
    ASSERT_EQ(store_->findByCustomId("guest-1", a), StoreStatus::Ok);
    EXPECT_EQ(a.playerId, "P1");
    ASSERT_EQ(store_->findByEmail("a@b.example", a), StoreStatus::Ok);
    EXPECT_EQ(a.playerId, "P2");
    EXPECT_EQ(a.passwordHash, "hash");
    ASSERT_EQ(store_->findBySocialId("fb-9", a), StoreStatus::Ok);
    EXPECT_EQ(a.playerId, "P3");
    EXPECT_EQ(store_->findByCustomId("guest-x", a), StoreStatus::NotFound);
    // P1 and P3 were both created with an empty email. If empty strings were stored as they are,
    // the second would have conflicted and this lookup would find one of them.
    EXPECT_EQ(store_->findByEmail("", a), StoreStatus::NotFound) << "empty identities are stored as none";

    EXPECT_EQ(store_->setDisplayName("P1", "P1"), StoreStatus::Ok);
    EXPECT_EQ(store_->setPasswordHash("P2", "hash2"), StoreStatus::Ok);
    EXPECT_EQ(store_->setDisplayName("nobody", "x"), StoreStatus::NotFound);
    ASSERT_EQ(store_->findByPlayerId("P1", a), StoreStatus::Ok);
    EXPECT_EQ(a.displayName, "P1");
    ASSERT_EQ(store_->findByPlayerId("P2", a), StoreStatus::Ok);
    EXPECT_EQ(a.passwordHash, "hash2");
}

TEST_P(StoreConformance, SessionsAreFoundExtendedAndPurged) {
    player("P1");
    ASSERT_EQ(store_->createSession("h1", "P1", 1000), StoreStatus::Ok);
    ASSERT_EQ(store_->createSession("h2", "P1", 50), StoreStatus::Ok);
    SessionInfo s;
    ASSERT_EQ(store_->findSession("h1", s), StoreStatus::Ok);
    EXPECT_EQ(s.playerId, "P1");
    EXPECT_EQ(s.expiresAt, 1000);
    ASSERT_EQ(store_->extendSession("h1", 2000), StoreStatus::Ok);
    ASSERT_EQ(store_->findSession("h1", s), StoreStatus::Ok);
    EXPECT_EQ(s.expiresAt, 2000);
    EXPECT_EQ(store_->extendSession("nope", 1), StoreStatus::NotFound);
    // Purging at time 100 removes h2, which expired at 50, and keeps h1, which now runs until
    // 2000.
    ASSERT_EQ(store_->deleteExpiredSessions(100), StoreStatus::Ok);
    EXPECT_EQ(store_->findSession("h2", s), StoreStatus::NotFound);
    EXPECT_EQ(store_->findSession("h1", s), StoreStatus::Ok);
}

TEST_P(StoreConformance, UserDataUpdatesMergeKeysAndHidePrivateOnes) {
    player("P1");
    ASSERT_EQ(store_->updateUserData("P1", {{"Coins", {"100", true}}, {"Secret", {"x", false}}}, 10, 1),
              StoreStatus::Ok);
    // The second write replaces Coins and adds Cues without naming Secret, which must survive: an
    // update merges into the record and does not replace it. The 10 is the limit on the number of
    // keys.
    ASSERT_EQ(store_->updateUserData("P1", {{"Coins", {"750", true}}, {"Cues", {"'0';'3'", true}}}, 10, 2),
              StoreStatus::Ok);
    UserData all, pub;
    ASSERT_EQ(store_->getUserData("P1", true, all), StoreStatus::Ok);
    EXPECT_EQ(all,
              (UserData{{"Coins", {"750", true}}, {"Cues", {"'0';'3'", true}}, {"Secret", {"x", false}}}));
    // Passing false leaves out entries whose flag is false, so Secret disappears while the other
    // two stay.
    ASSERT_EQ(store_->getUserData("P1", false, pub), StoreStatus::Ok);
    EXPECT_EQ(pub, (UserData{{"Coins", {"750", true}}, {"Cues", {"'0';'3'", true}}}));

    // A value can be emptied, and its permission changed by a later write.
    ASSERT_EQ(store_->updateUserData("P1", {{"Chats", {"", true}}, {"Secret", {"y", true}}}, 10, 3),
              StoreStatus::Ok);
    ASSERT_EQ(store_->getUserData("P1", false, pub), StoreStatus::Ok);
    EXPECT_EQ(pub.at("Chats").value, "");
    EXPECT_EQ(pub.at("Secret").value, "y");

    UserData none;
    // An unknown player gives Ok with an empty map, not NotFound, so callers cannot use this call
    // to test whether an account exists.
    ASSERT_EQ(store_->getUserData("nobody", true, none), StoreStatus::Ok);
    EXPECT_TRUE(none.empty());
}

TEST_P(StoreConformance, UserDataBeyondTheKeyLimitWritesNothing) {
    player("P1");
    ASSERT_EQ(store_->updateUserData("P1", {{"a", {"1", true}}, {"b", {"1", true}}}, 3, 1), StoreStatus::Ok);
    // The limit is 3 and two keys exist. Rewriting a adds none, but c and d would make four, so
    // the whole update is refused. The read below checks that a still holds 1, as a partial write
    // would have left 2.
    EXPECT_EQ(
        store_->updateUserData("P1", {{"a", {"2", true}}, {"c", {"1", true}}, {"d", {"1", true}}}, 3, 2),
        StoreStatus::Conflict);
    UserData all;
    ASSERT_EQ(store_->getUserData("P1", true, all), StoreStatus::Ok);
    EXPECT_EQ(all, (UserData{{"a", {"1", true}}, {"b", {"1", true}}}));
}

TEST_P(StoreConformance, FriendsKeepTheirOrderAndOnlyExistingPlayersCanBeAdded) {
    // P3 is created and befriended before P2, so a list sorted by player id would come out
    // differently from one in the order of adding.
    player("P1");
    player("P3");
    player("P2");
    store_->setDisplayName("P2", "P2");
    store_->setDisplayName("P3", "P3");
    ASSERT_EQ(store_->addFriend("P1", "P3", 1), StoreStatus::Ok);
    ASSERT_EQ(store_->addFriend("P1", "P2", 2), StoreStatus::Ok);
    EXPECT_EQ(store_->addFriend("P1", "P2", 3), StoreStatus::Conflict);
    EXPECT_EQ(store_->addFriend("P1", "ghost", 3), StoreStatus::NotFound);
    std::vector<Friend> friends;
    ASSERT_EQ(store_->listFriends("P1", false, friends), StoreStatus::Ok);
    EXPECT_EQ(friends, (std::vector<Friend>{{"P3", "P3"}, {"P2", "P2"}}));
    // The vector still holds P1's two friends here, so the call must replace its contents and not
    // append to them.
    ASSERT_EQ(store_->listFriends("P2", false, friends), StoreStatus::Ok);
    EXPECT_TRUE(friends.empty()) << "friendship is one-way";

    EXPECT_EQ(store_->removeFriend("P1", "P3"), StoreStatus::Ok);
    EXPECT_EQ(store_->removeFriend("P1", "P3"), StoreStatus::NotFound);
    ASSERT_EQ(store_->listFriends("P1", false, friends), StoreStatus::Ok);
    EXPECT_EQ(friends, (std::vector<Friend>{{"P2", "P2"}}));
}

TEST_P(StoreConformance, SocialFriendsJoinTheListOnlyWhenAskedAndOnlyOnce) {
    ASSERT_EQ(store_->createAccount("S1", "", "", "", "fb-1", 1), StoreStatus::Ok);
    ASSERT_EQ(store_->createAccount("S2", "", "", "", "fb-2", 1), StoreStatus::Ok);
    ASSERT_EQ(store_->createAccount("S3", "", "", "", "fb-3", 1), StoreStatus::Ok);
    // The list holds two real accounts, an id without an account and S1's own id. The last two
    // must not turn up as friends.
    ASSERT_EQ(store_->setSocialFriends("S1", {"fb-2", "fb-3", "fb-unknown", "fb-1"}), StoreStatus::Ok);
    ASSERT_EQ(store_->addFriend("S1", "S3", 1), StoreStatus::Ok);
    std::vector<Friend> friends;
    ASSERT_EQ(store_->listFriends("S1", false, friends), StoreStatus::Ok);
    ASSERT_EQ(friends.size(), 1u);
    ASSERT_EQ(store_->listFriends("S1", true, friends), StoreStatus::Ok);
    ASSERT_EQ(friends.size(), 2u);
    // S3 is both an added friend and a social one, yet appears once. Added friends come first,
    // then the social ones.
    EXPECT_EQ(friends[0].playerId, "S3");
    EXPECT_EQ(friends[1].playerId, "S2");
    // An empty list clears the earlier social friends. S3 remains because it was also added
    // directly.
    ASSERT_EQ(store_->setSocialFriends("S1", {}), StoreStatus::Ok);
    ASSERT_EQ(store_->listFriends("S1", true, friends), StoreStatus::Ok);
    EXPECT_EQ(friends.size(), 1u);
}

TEST_P(StoreConformance, PasswordResetTokensAreSingleUseAndExpire) {
    player("P1");
    ASSERT_EQ(store_->createPasswordReset("t1", "P1", 100), StoreStatus::Ok);
    ASSERT_EQ(store_->createPasswordReset("t2", "P1", 100), StoreStatus::Ok);
    std::string who;
    ASSERT_EQ(store_->consumePasswordReset("t1", 50, who), StoreStatus::Ok);
    EXPECT_EQ(who, "P1");
    EXPECT_EQ(store_->consumePasswordReset("t1", 50, who), StoreStatus::NotFound);
    // A token that expires at 100 is already refused at 100. This try also uses it up, which is
    // why the next one fails even at time 10, when the token would still have been in date.
    EXPECT_EQ(store_->consumePasswordReset("t2", 100, who), StoreStatus::NotFound) << "expired";
    EXPECT_EQ(store_->consumePasswordReset("t2", 10, who), StoreStatus::NotFound)
        << "used up by the expired try";
}

// 16 threads write 20 keys each, 320 in all and well below the limit of 1000, so no write may be
// refused for the key count. Each also retries creating P1, which must fail without harming writes
// that share its transaction.
TEST_P(StoreConformance, ConcurrentWritersAllLandAndSurviveReopening) {
    player("P1");
    constexpr int kThreads = 16, kPerThread = 20;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Thread and loop number together make each key unique, so a lost write shows up
                // as a missing key in the final count.
                std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                if (store_->updateUserData("P1", {{key, {std::to_string(i), true}}}, 1000, 1) !=
                    StoreStatus::Ok) {
                    ++failures;
                }
                // A failing write in the same group commit must not undo the others.
                store_->createAccount("P1", "", "", "", "", 1);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    // Reading through a newly opened store shows that the writes reached the database.
    reopen();
    UserData all;
    ASSERT_EQ(store_->getUserData("P1", true, all), StoreStatus::Ok);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

// Leaves the cap and ownership fields at their defaults. Tests that need them set them on the
// returned value.
CoinChange coins(const std::string& playerId, std::int64_t amount, const std::string& reason,
                 const std::string& reference) {
    CoinChange c;
    c.playerId = playerId;
    c.amount = amount;
    c.reason = reason;
    c.reference = reference;
    return c;
}

TEST_P(StoreConformance, CoinChangesAreLedgeredOnceAndShownInTheRecord) {
    player("P1");
    EXPECT_EQ(store_->changeCoins(coins("P1", 100, "starting_coins", "account"), 10).balance, 100);
    CoinResult spent = store_->changeCoins(coins("P1", -30, "entry_fee", "room-a/1"), 11);
    EXPECT_EQ(spent.status, CoinStatus::Applied);
    EXPECT_EQ(spent.balance, 70);

    // Player, reason and reference repeat an earlier change, so it is not applied again, even at a
    // later time. The result still carries the current balance of 70, which lets a caller retry
    // and get a usable answer.
    CoinResult again = store_->changeCoins(coins("P1", -30, "entry_fee", "room-a/1"), 12);
    EXPECT_EQ(again.status, CoinStatus::Duplicate);
    EXPECT_EQ(again.balance, 70);
    // 71 is one more than the balance of 70. The refusal leaves no ledger entry, so the same
    // reference room-a/2 can be used for the successful spend that follows.
    CoinResult tooMuch = store_->changeCoins(coins("P1", -71, "entry_fee", "room-a/2"), 12);
    EXPECT_EQ(tooMuch.status, CoinStatus::InsufficientCoins);
    EXPECT_EQ(tooMuch.balance, 70);
    EXPECT_EQ(store_->changeCoins(coins("P1", -70, "entry_fee", "room-a/2"), 13).balance, 0)
        << "a balance exactly covering the change may be spent";
    EXPECT_EQ(store_->changeCoins(coins("nobody", 5, "ad_reward", "x"), 13).status, CoinStatus::NotFound);

    UserData record;
    ASSERT_EQ(store_->getUserData("P1", false, record), StoreStatus::Ok);
    // The balance also appears in the user data as a public Coins entry, written as text, and has
    // to follow the ledger.
    EXPECT_EQ(record["Coins"], (UserDataValue{"0", true}));
    std::vector<CoinEntry> ledger;
    ASSERT_EQ(store_->listCoinEntries("P1", ledger), StoreStatus::Ok);
    // Each entry holds amount, reason, reference, balance after the change and time. Nothing
    // carries time 12, because the duplicate and the refused change were not recorded.
    EXPECT_EQ(ledger, (std::vector<CoinEntry>{{100, "starting_coins", "account", 100, 10},
                                              {-30, "entry_fee", "room-a/1", 70, 11},
                                              {-70, "entry_fee", "room-a/2", 0, 13}}));
    bool found = false;
    ASSERT_EQ(store_->hasCoinEntry("P1", "entry_fee", "room-a/1", found), StoreStatus::Ok);
    EXPECT_TRUE(found);
    // The reference exists, but under another reason: both have to match.
    ASSERT_EQ(store_->hasCoinEntry("P1", "match_prize", "room-a/1", found), StoreStatus::Ok);
    EXPECT_FALSE(found);
}

TEST_P(StoreConformance, CappedReasonsStopAtTheCapWithinTheWindow) {
    player("P1");
    // Allows two ad rewards counted from the time given as since.
    auto ad = [&](const std::string& ref, std::int64_t since, std::int64_t now) {
        CoinChange c = coins("P1", 50, "ad_reward", ref);
        c.cap = 2;
        c.capSince = since;
        return store_->changeCoins(c, now).status;
    };
    EXPECT_EQ(ad("a", 1000, 1000), CoinStatus::Applied);
    EXPECT_EQ(ad("b", 1000, 1001), CoinStatus::Applied);
    // Two rewards at 1000 and 1001 already lie in the window that starts at 1000, so the third is
    // refused.
    EXPECT_EQ(ad("c", 1000, 1002), CoinStatus::CapReached);
    // Reference c can be used again because its refused try was not recorded, and a window from
    // 2000 leaves out both earlier rewards.
    EXPECT_EQ(ad("c", 2000, 2000), CoinStatus::Applied) << "a new window starts the count again";
}

TEST_P(StoreConformance, BuyingAddsTheItemToTheOwnershipListOnce) {
    player("P1");
    store_->changeCoins(coins("P1", 1000, "starting_coins", "account"), 1);
    // Charges the price and adds the item to the Chats list in a single change, so a refused
    // purchase alters neither.
    auto buy = [&](const std::string& item, std::int64_t price) {
        CoinChange c = coins("P1", -price, "shop_chat", item);
        c.ownedKey = "Chats";
        c.ownedItem = item;
        return store_->changeCoins(c, 2);
    };
    EXPECT_EQ(buy("2", 100).status, CoinStatus::Applied);
    EXPECT_EQ(buy("5", 200).balance, 700);
    // Reason and reference repeat the first purchase too, but the answer is AlreadyOwned rather
    // than Duplicate.
    EXPECT_EQ(buy("2", 100).status, CoinStatus::AlreadyOwned);
    // 1000 less 100 and 200 leaves 700, one coin short of this price.
    EXPECT_EQ(buy("7", 701).status, CoinStatus::InsufficientCoins);
    UserData record;
    ASSERT_EQ(store_->getUserData("P1", false, record), StoreStatus::Ok);
    // Each item is appended as a semicolon and the quoted id, so the list starts with a semicolon.
    // Item 7 is absent because its purchase was refused.
    EXPECT_EQ(record["Chats"].value, ";'2';'5'");
    EXPECT_EQ(record["Coins"].value, "700");
}

// 16 threads try to spend 100 each, 1600 in all, from a balance of 1000. If checking and
// subtracting were separate steps, two threads could both pass on the same coins.
TEST_P(StoreConformance, ConcurrentSpendingNeverTakesMoreThanTheBalance) {
    player("P1");
    store_->changeCoins(coins("P1", 1000, "starting_coins", "account"), 1);
    constexpr int kThreads = 16;
    std::atomic<int> taken{0}, refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread uses its own reference, so no spend can be turned away as a duplicate
            // and the two counters add up to 16.
            CoinResult r = store_->changeCoins(coins("P1", -100, "entry_fee", "m" + std::to_string(t)), 2);
            if (r.status == CoinStatus::Applied) ++taken;
            if (r.status == CoinStatus::InsufficientCoins) ++refused;
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(taken.load(), 10);
    EXPECT_EQ(refused.load(), kThreads - 10);
    std::vector<CoinEntry> ledger;
    ASSERT_EQ(store_->listCoinEntries("P1", ledger), StoreStatus::Ok);
    // One entry for the starting coins and one for each of the ten spends. Refused tries add none.
    ASSERT_EQ(ledger.size(), 11u);
    EXPECT_EQ(ledger.back().balance, 0);
    UserData record;
    ASSERT_EQ(store_->getUserData("P1", false, record), StoreStatus::Ok);
    EXPECT_EQ(record["Coins"].value, "0");
}

// The parameter itself becomes the test name suffix, so a new value may use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreConformance, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace brimvale::server
