// Two brimvale-bot processes against a real brimvale-server on SQLite: they log in as guests, meet at
// one table and play a whole frame. Both devices report the same result for every shot (and, once the
// table's watcher keeps up, the same balls after each), the fee is taken from both (read back through
// the server's API); a bot that leaves mid-match hands the other the win. A rematch plays on; leaving
// the winner screen tells the other; an app in the background makes the other wait; a connection cut
// through a relay reconnects within the room's window, or ends the match after it.
#include "bot_e2e_fixture.h"
#include "e2e/bot/tcp_relay.h"

namespace brimvale::testing {
namespace {

class BotMatchE2e : public BotE2e {};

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

// Both devices' balls after every shot, and the watcher's view of each of the shooter's states.
void expectSameTableAfterEveryShot(const BotRun& ra, const BotRun& rb) {
    EXPECT_EQ(ra.kinds({"balls"}), rb.kinds({"balls"}));
    const auto syncA = ra.kinds({"synced"}), syncB = rb.kinds({"synced"});
    EXPECT_GE(syncA.size() + syncB.size(), 2u);
    for (const auto& l : syncA) EXPECT_EQ(l, "synced yes");
    for (const auto& l : syncB) EXPECT_EQ(l, "synced yes");
    EXPECT_EQ(ra.field("summary", "unsynced"), "0");
    EXPECT_EQ(rb.field("summary", "unsynced"), "0");
}

TEST_F(BotMatchE2e, AfterEveryShotTheWatchersBallsEqualTheShootersFinalSnapshot) {
    auto [ra, rb] = playFrame();
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    expectSameTableAfterEveryShot(ra, rb);
    // Both simulate the other's shots themselves, and every state the shooter sent agreed.
    EXPECT_TRUE(ra.kinds({"divergence"}).empty()) << dump(ra);
    EXPECT_TRUE(rb.kinds({"divergence"}).empty()) << dump(rb);
    EXPECT_EQ(ra.field("summary", "divergences"), "0");
}

TEST_F(BotMatchE2e, AWatcherThatBuffersPlaysWithOneThatSimulatesAtOnce) {
    auto [ra, rb] = playFrame({"--replay", "buffered"}, {"--replay", "instant"});
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    const auto fa = ra.kinds({"frame"}), fb = rb.kinds({"frame"});
    ASSERT_EQ(fa.size(), 1u);
    ASSERT_EQ(fb.size(), 1u);
    EXPECT_NE(fa[0], fb[0]);
    // The same judgement of every shot on both. (The buffering watcher's own physics between two
    // snapshots can pot a ball the shooter did not, which the final snapshot does not undo, so the
    // tables themselves are compared only between two instant watchers above.)
    EXPECT_EQ(ra.kinds({"result", "assigned", "decided"}), rb.kinds({"result", "assigned", "decided"}));
    EXPECT_GE(ra.kinds({"result"}).size(), 2u);
    // Each watched the other's shots its own way.
    EXPECT_TRUE(ra.kinds({"divergence"}).empty());
    EXPECT_FALSE(rb.kinds({"replay"}).empty());
    EXPECT_FALSE(ra.kinds({"replay"}).empty());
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

// The server verifies every relayed shot; a bot that sends a false account of its shot is caught.
class BotVerifyE2e : public BotMatchE2e {
protected:
    void SetUp() override {
        dir_ = freshTempDir("brimvale-verify-e2e-");
        startServer("45000", {{"BRIMVALE_REALTIME_VERIFY", "observe"}});
    }
    std::string serverLog() const {
        std::ifstream in(dir_ / "data.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(BotVerifyE2e, EachKindOfCheatIsCaughtOnTheCheatersFirstShots) {
    // The cheater starts first, makes the room and breaks; it leaves after a few shots.
    struct Case {
        const char* cheat;
        const char* violation;
    };
    int round = 0;
    for (const Case& c : {Case{"impulse", "violation=impulse"}, Case{"final", "violation=final"},
                          Case{"win", "violation=result"}, Case{"hand", "violation=hand"}}) {
        SCOPED_TRACE(c.cheat);
        const std::string cheater = std::string("cheat") + std::to_string(round),
                          honest = "honest" + std::to_string(round++);
        const pid_t a = start(cheater, {"--seed", "3", "--cheat", c.cheat, "--quit-after", "40"});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const pid_t b = start(honest, {"--seed", "4"});
        const BotRun ra = finish(a, cheater, std::chrono::seconds(60));
        const BotRun rb = finish(b, honest, std::chrono::seconds(30));
        ASSERT_EQ(ra.exitCode, 0) << dump(ra);
        const std::string log = serverLog();
        EXPECT_NE(log.find(c.violation), std::string::npos) << log;
    }
}

TEST_F(BotVerifyE2e, InEnforceModeTheHonestBotWinsAgainstAnImpulseCheat) {
    startServer("45000", {{"BRIMVALE_REALTIME_VERIFY", "enforce"}});
    // The cheater makes the room and breaks: its first strike is the match's first violation.
    const pid_t a = start("mallory", {"--seed", "3", "--cheat", "impulse"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const pid_t b = start("trent", {"--seed", "4"});
    const BotRun ra = finish(a, "mallory", std::chrono::seconds(60));
    const BotRun rb = finish(b, "trent", std::chrono::seconds(30));
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    EXPECT_EQ(rb.field("summary", "won"), "1") << dump(rb);
    EXPECT_NE(ra.field("summary", "won"), "1") << dump(ra);
    EXPECT_NE(serverLog().find("ended against player="), std::string::npos) << serverLog();
}

// The device that reaches the winner screen first asks while the other may still be on its table
// (replaying the last shot): the ask must be kept there, or the first opens the table alone.
TEST_F(BotMatchE2e, AnAgreedRematchPlaysASecondFrameWithoutTheMenu) {
    // The loser of the first frame must still be able to pay the stake again.
    startServer("45000", {{"BRIMVALE_ECONOMY_STARTING_COINS", "1000"}});
    speed_ = "40";
    const pid_t a = start("erin", {"--seed", "7", "--rematch", "--matches", "2"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const pid_t b = start("frank", {"--seed", "8", "--rematch", "--matches", "2"});
    const BotRun ra = finish(a, "erin", std::chrono::seconds(110));
    const BotRun rb = finish(b, "frank", std::chrono::seconds(20));
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    for (const BotRun* r : {&ra, &rb}) {
        EXPECT_EQ(r->field("summary", "matches"), "2") << dump(*r);
        EXPECT_EQ(r->kinds({"frame"}).size(), 2u);
        // From the first table through the winner screen straight to the second.
        EXPECT_EQ(r->kinds({"scene"}),
                  (std::vector<std::string>{"scene LoginSplash", "scene Menu", "scene GameScene",
                                            "scene WinnerScene", "scene GameScene", "scene WinnerScene",
                                            "scene Menu"}))
            << dump(*r);
    }
    EXPECT_EQ(ra.kinds({"result", "assigned", "decided"}), rb.kinds({"result", "assigned", "decided"}));
}

TEST_F(BotMatchE2e, LeavingTheWinnerScreenTellsTheOtherItCannotPlayNow) {
    const pid_t a = start("gina", {"--seed", "9"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // Asks for a rematch; afterwards it finds nobody at the table and stops.
    const pid_t b = start("hank", {"--seed", "10", "--rematch", "--matches", "2", "--opponent-timeout", "2"});
    const BotRun ra = finish(a, "gina", std::chrono::seconds(100));
    const BotRun rb = finish(b, "hank", std::chrono::seconds(60));
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    EXPECT_TRUE(has(rb, "bot opponent-bubble \"Can't play right now\"")) << dump(rb);
    EXPECT_TRUE(has(rb, "bot rematch refused")) << dump(rb);
    EXPECT_EQ(rb.field("summary", "matches"), "1");
}

TEST_F(BotMatchE2e, AnAppInTheBackgroundAtTheTableMakesTheOtherWaitAndTheFrameGoesOn) {
    const pid_t a = start("ivy", {"--seed", "11"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const pid_t b =
        start("jack", {"--seed", "12", "--pause-in", "table", "--pause-at", "6", "--pause-seconds", "4"});
    const BotRun ra = finish(a, "ivy", std::chrono::seconds(120));
    const BotRun rb = finish(b, "jack", std::chrono::seconds(20));
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    EXPECT_TRUE(has(rb, "bot paused in=table"));
    EXPECT_TRUE(has(ra, "message \"Waiting for your opponent 45\"")) << dump(ra);
    EXPECT_TRUE(has(ra, "countdown \"Waiting for your opponent 44\"")) << dump(ra);
    // The frame was played out and decided the same way on both.
    ASSERT_EQ(ra.kinds({"frame"}).size(), 1u);
    ASSERT_EQ(rb.kinds({"frame"}).size(), 1u);
    EXPECT_EQ(ra.kinds({"result", "assigned", "decided"}), rb.kinds({"result", "assigned", "decided"}));
}

TEST_F(BotMatchE2e, AnAppInTheBackgroundOnTheMatchingScreenShowsTheCountdownAndTheMatchStarts) {
    const pid_t a = start("kim", {"--seed", "13"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const pid_t b =
        start("leo", {"--seed", "14", "--pause-in", "matching", "--pause-at", "0.5", "--pause-seconds", "5"});
    const BotRun ra = finish(a, "kim", std::chrono::seconds(120));
    const BotRun rb = finish(b, "leo", std::chrono::seconds(20));
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    EXPECT_TRUE(has(rb, "bot paused in=matching"));
    EXPECT_TRUE(has(ra, "bot matching-bubble \"Waiting for your opponent 45\"")) << dump(ra);
    EXPECT_TRUE(has(ra, "bot matching-bubble \"Waiting for your opponent 44\"")) << dump(ra);
    EXPECT_EQ(ra.kinds({"frame"}).size(), 1u);
    EXPECT_EQ(rb.kinds({"frame"}).size(), 1u);
}

TEST_F(BotMatchE2e, ABotWhoseConnectionIsCutWithNoWindowSeesTheConnectionLostDialog) {
    startServer("0");
    TcpRelay relay;
    ASSERT_TRUE(relay.start(server_.port()));
    const pid_t a = start("mia", {"--seed", "15"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const pid_t b = start("ned", {"--seed", "16"}, relay.port());
    ASSERT_TRUE(logShows("ned", "scene GameScene", std::chrono::seconds(60)));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    relay.cut(true);  // and the server stays out of reach
    const BotRun rb = finish(b, "ned", std::chrono::seconds(60));
    const BotRun ra = finish(a, "mia", std::chrono::seconds(30));
    EXPECT_EQ(rb.exitCode, 1);
    EXPECT_TRUE(has(rb, "bot connection-lost dialog")) << dump(rb);
    EXPECT_FALSE(has(rb, "Reconnecting"));
    // The other wins through the player leaving.
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    EXPECT_TRUE(has(ra, "disconnected from room")) << dump(ra);
    EXPECT_EQ(ra.field("summary", "won"), "1");
}

// Cuts the second bot's connection once its log shows `when`; it reconnects through the relay.
struct CutCase {
    const char* name;
    const char* when;  // a line of the cut bot's log
    double afterSeconds;
};

class BotRejoinE2e : public BotMatchE2e, public ::testing::WithParamInterface<CutCase> {};

TEST_P(BotRejoinE2e, ACutBotReconnectsWithinTheWindowAndTheFrameEndsTheSameOnBoth) {
    startServer("20000");
    TcpRelay relay;
    ASSERT_TRUE(relay.start(server_.port()));
    const pid_t a = start("olga", {"--seed", "17"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const pid_t b = start("pete", {"--seed", "18"}, relay.port());
    ASSERT_TRUE(logShows("pete", "scene GameScene", std::chrono::seconds(60)));
    ASSERT_TRUE(logShows("pete", GetParam().when, std::chrono::seconds(60)));
    std::this_thread::sleep_for(std::chrono::duration<double>(GetParam().afterSeconds));
    relay.cut(true);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    relay.refuse(false);
    const BotRun rb = finish(b, "pete", std::chrono::seconds(150));
    const BotRun ra = finish(a, "olga", std::chrono::seconds(30));
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    EXPECT_TRUE(has(rb, "message \"Reconnecting\"")) << dump(rb);
    EXPECT_TRUE(has(ra, "message \"Waiting for your opponent 45\"")) << dump(ra);
    EXPECT_FALSE(has(ra, "disconnected from room"));
    // One frame, played out: every shot judged alike, one winner, and both tables alike at the end.
    const auto fa = ra.kinds({"frame"}), fb = rb.kinds({"frame"});
    ASSERT_EQ(fa.size(), 1u) << dump(ra);
    ASSERT_EQ(fb.size(), 1u) << dump(rb);
    EXPECT_NE(fa[0], fb[0]);
    EXPECT_EQ(ra.kinds({"result", "assigned", "decided"}), rb.kinds({"result", "assigned", "decided"}));
    const auto ba = ra.kinds({"balls"}), bb = rb.kinds({"balls"});
    ASSERT_FALSE(ba.empty());
    ASSERT_FALSE(bb.empty());
    EXPECT_EQ(ba.back(), bb.back());
}

INSTANTIATE_TEST_SUITE_P(Cuts, BotRejoinE2e,
                         ::testing::Values(CutCase{"MidTurn", "scene GameScene", 3.0},
                                           CutCase{"MidShot", " shot ", 0.05}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BotMatchE2e, ABotThatStaysAwayPastTheWindowLosesThroughPlayerLeft) {
    startServer("3000");
    const pid_t a = start("quinn", {"--seed", "19"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const pid_t b = start("rose", {"--seed", "20"});
    ASSERT_TRUE(logShows("rose", "scene GameScene", std::chrono::seconds(60)));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(b, SIGKILL);  // gone without a word: the socket closes
    const auto cutAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(logShows("quinn", "disconnected from room", std::chrono::seconds(30)));
    // Not before the window's end.
    EXPECT_GE(std::chrono::steady_clock::now() - cutAt, std::chrono::milliseconds(2800));
    const BotRun ra = finish(a, "quinn", std::chrono::seconds(30));
    finish(b, "rose", std::chrono::seconds(1));
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    EXPECT_TRUE(has(ra, "message \"Waiting for your opponent 45\"")) << dump(ra);
    EXPECT_EQ(ra.field("summary", "won"), "1");
}

}  // namespace
}  // namespace brimvale::testing
