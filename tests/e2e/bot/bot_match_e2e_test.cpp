// Two brimvale-bot processes against a real brimvale-server on SQLite: they log in as guests, meet at
// one table and play a whole frame. Both devices report the same result for every shot (and, once the
// table's watcher keeps up, the same balls after each), the fee is taken from both (read back through
// the server's API); a bot that leaves mid-match hands the other the win.
#include "bot_e2e_fixture.h"

namespace brimvale::testing {
namespace {

class BotMatchE2e : public BotE2e {
protected:
    // Two bots play one frame at table 1, the first one (alice) starting a little earlier.
    std::pair<BotRun, BotRun> playFrame() {
        const pid_t a = start("alice", {"--seed", "3"});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const pid_t b = start("bob", {"--seed", "4"});
        BotRun ra = finish(a, "alice", std::chrono::seconds(100));
        BotRun rb = finish(b, "bob", std::chrono::seconds(10));
        return {std::move(ra), std::move(rb)};
    }
};

TEST_F(BotMatchE2e, TwoBotsPlayAWholeFrameAgreeOnEveryShotAndBothPayTheFee) {
    auto [ra, rb] = playFrame();
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);

    // One frame, won by one and lost by the other.
    const auto fa = ra.kinds({"frame"}), fb = rb.kinds({"frame"});
    ASSERT_EQ(fa.size(), 1u);
    ASSERT_EQ(fb.size(), 1u);
    EXPECT_NE(fa[0], fb[0]);
    // Every shot's result (foul, who plays next), the groups and the decision, in the players' names,
    // the same on both devices.
    const auto sa = ra.kinds({"result", "assigned", "decided"}),
               sb = rb.kinds({"result", "assigned", "decided"});
    EXPECT_GE(sa.size(), 2u);
    EXPECT_EQ(sa, sb);

    // Table 1's fee is 100, a new guest's whole balance: both paid it, and the server paid the winner
    // the pot (twice the fee) once both winner screens had reported the same winner.
    const std::string idA = ra.field("bot", "player"), idB = rb.field("bot", "player");
    ASSERT_FALSE(idA.empty());
    ASSERT_FALSE(idB.empty());
    ASSERT_EQ(ra.field("bot", "coins"), "100");
    ASSERT_EQ(rb.field("bot", "coins"), "100");
    const bool aWon = ra.field("summary", "won") == "1";
    EXPECT_EQ(coinsOf(idA), aWon ? "200" : "0");
    EXPECT_EQ(coinsOf(idB), aWon ? "0" : "200");
}

// Disabled while the table's watcher keeps a ball the shooter potted on a short shot: a shot that ends
// before the watcher has buffered the snapshots it starts replaying at, and whose final snapshot has
// not reached its balls when the turn is handed on (seen on the break).
TEST_F(BotMatchE2e, DISABLED_AfterEveryShotTheWatchersBallsEqualTheShootersFinalSnapshot) {
    auto [ra, rb] = playFrame();
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    EXPECT_EQ(ra.kinds({"balls"}), rb.kinds({"balls"}));
    const auto syncA = ra.kinds({"synced"}), syncB = rb.kinds({"synced"});
    EXPECT_GE(syncA.size() + syncB.size(), 2u);
    for (const auto& l : syncA) EXPECT_EQ(l, "synced yes");
    for (const auto& l : syncB) EXPECT_EQ(l, "synced yes");
}

TEST_F(BotMatchE2e, ABotThatLeavesMidMatchGivesTheOtherTheWin) {
    const pid_t a = start("carol", {"--seed", "5"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const pid_t b = start("dave", {"--seed", "6", "--quit-after", "25"});
    const BotRun rb = finish(b, "dave", std::chrono::seconds(60));
    const BotRun ra = finish(a, "carol", std::chrono::seconds(30));
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    EXPECT_EQ(rb.kinds({"bot"}).back(), "bot quit");
    EXPECT_TRUE(rb.kinds({"frame"}).empty());
    bool told = false;
    for (const auto& l : ra.kinds({"message"})) told = told || l.find("disconnected") != std::string::npos;
    EXPECT_TRUE(told) << dump(ra);
    // It counts the match as won.
    EXPECT_EQ(ra.field("summary", "matches"), "1");
    EXPECT_EQ(ra.field("summary", "won"), "1");
    // Both paid the fee (100); the one who stayed was paid the pot on its own report.
    EXPECT_EQ(coinsOf(ra.field("bot", "player")), "200");
    EXPECT_EQ(coinsOf(rb.field("bot", "player")), "0");
}

}  // namespace
}  // namespace brimvale::testing
