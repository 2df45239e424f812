// Two brimvale-bot processes befriend each other from the in-match menu, then one challenges the other
// from the friends screen at a table with a fee, all against a real brimvale-server on SQLite. Agreed,
// both reach the invitation's room and play the frame with the fee taken from both; declined, the
// challenger is told the friend can't play.
#include "bot_e2e_fixture.h"

namespace brimvale::testing {
namespace {

class BotFriendsE2e : public BotE2e {
protected:
    // 300: enough for the fee of the befriending match and of the challenge after it.
    std::map<std::string, std::string> serverEnv() const override {
        return {{"BRIMVALE_ECONOMY_STARTING_COINS", std::to_string(startingCoins_)}};
    }

    static bool has(const std::vector<std::string>& lines, const std::string& part) {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // A short random match in which each adds the other from the in-match menu; bob leaves early, so
    // alice wins its pot: alice gains the fee of table 1 (100), bob loses it.
    void befriend() {
        const pid_t a = start("alice", {"--seed", "3", "--add-friend", "bob"});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const pid_t b = start("bob", {"--seed", "4", "--add-friend", "alice", "--quit-after", "6"});
        const BotRun rb = finish(b, "bob", std::chrono::seconds(60));
        const BotRun ra = finish(a, "alice", std::chrono::seconds(30));
        ASSERT_EQ(rb.exitCode, 0) << dump(rb);
        ASSERT_EQ(ra.exitCode, 0) << dump(ra);
        ASSERT_TRUE(has(ra.kinds({"bot"}), "add-friend name=\"bob\"")) << dump(ra);
        ASSERT_TRUE(has(rb.kinds({"bot"}), "add-friend name=\"alice\"")) << dump(rb);
        idA_ = ra.field("bot", "player");
        idB_ = rb.field("bot", "player");
        ASSERT_EQ(coinsOf(idA_), std::to_string(startingCoins_ + 100));
        ASSERT_EQ(coinsOf(idB_), std::to_string(startingCoins_ - 100));
    }

    // alice challenges bob at table 1 (fee 100); bob answers with `answer`.
    std::pair<BotRun, BotRun> challenge(const char* answer) {
        const pid_t b = start("bob", {"--seed", "4", answer});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const pid_t a = start("alice", {"--seed", "3", "--challenge", "bob"});
        BotRun ra = finish(a, "alice", std::chrono::seconds(120));
        BotRun rb = finish(b, "bob", std::chrono::seconds(10));
        return {std::move(ra), std::move(rb)};
    }

    int startingCoins_ = 300;
    std::string idA_, idB_;
};

TEST_F(BotFriendsE2e, AChallengedFriendWhoAcceptsPlaysTheFrameInTheSameRoomAndBothPayTheFee) {
    ASSERT_NO_FATAL_FAILURE(befriend());
    auto [ra, rb] = challenge("--accept");
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);

    // alice found bob online in its friends list; each saw the other's dialog in turn.
    EXPECT_TRUE(has(ra.kinds({"friend"}), "name=\"bob\" status=\"Online\" mark=green")) << dump(ra);
    EXPECT_TRUE(has(rb.kinds({"dialog"}), "alice invited you to game")) << dump(rb);
    EXPECT_TRUE(has(ra.kinds({"dialog"}), "bob accepted your invitation")) << dump(ra);

    // One frame, the same on both devices, shot by shot.
    const auto fa = ra.kinds({"frame"}), fb = rb.kinds({"frame"});
    ASSERT_EQ(fa.size(), 1u) << dump(ra);
    ASSERT_EQ(fb.size(), 1u) << dump(rb);
    EXPECT_NE(fa[0], fb[0]);
    const auto sa = ra.kinds({"result", "assigned", "decided"}),
               sb = rb.kinds({"result", "assigned", "decided"});
    EXPECT_GE(sa.size(), 2u);
    EXPECT_EQ(sa, sb);

    // The fee of table 1 (100) was taken from both and the winner paid the pot.
    const bool aWon = ra.field("summary", "won") == "1";
    EXPECT_EQ(rb.field("summary", "won"), aWon ? "0" : "1");
    EXPECT_EQ(coinsOf(idA_), aWon ? "500" : "300");
    EXPECT_EQ(coinsOf(idB_), aWon ? "100" : "300");
}

TEST_F(BotFriendsE2e, AChallengedFriendWhoDeclinesLeavesTheChallengerACantPlayNoticeAndBothTheirCoins) {
    ASSERT_NO_FATAL_FAILURE(befriend());
    auto [ra, rb] = challenge("--decline");
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    EXPECT_TRUE(has(rb.kinds({"dialog"}), "alice invited you to game")) << dump(rb);
    EXPECT_TRUE(has(rb.kinds({"bot"}), "invitation declined")) << dump(rb);
    EXPECT_TRUE(has(ra.kinds({"dialog"}), "bob can't play right now")) << dump(ra);
    EXPECT_TRUE(has(ra.kinds({"bot"}), "invitation refused")) << dump(ra);
    EXPECT_TRUE(ra.kinds({"frame"}).empty());
    EXPECT_EQ(coinsOf(idA_), "400");
    EXPECT_EQ(coinsOf(idB_), "200");
}

// New guests hold exactly one fee: after the befriending match bob has nothing left.
class BotFriendsPoorE2e : public BotFriendsE2e {
protected:
    BotFriendsPoorE2e() { startingCoins_ = 100; }
};

TEST_F(BotFriendsPoorE2e, AFriendWhoCannotPayTheFeeSeesTheCoinsDialogAndTheChallengerACantPlayNotice) {
    ASSERT_NO_FATAL_FAILURE(befriend());
    auto [ra, rb] = challenge("--accept");
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    EXPECT_TRUE(has(rb.kinds({"dialog"}), "alice invited you to game")) << dump(rb);
    EXPECT_TRUE(has(rb.kinds({"dialog"}), "not-enough-coins")) << dump(rb);
    EXPECT_TRUE(has(rb.kinds({"bot"}), "invitation no-coins")) << dump(rb);
    EXPECT_FALSE(has(ra.kinds({"dialog"}), "accepted your invitation")) << dump(ra);
    EXPECT_TRUE(has(ra.kinds({"dialog"}), "bob can't play right now")) << dump(ra);
    EXPECT_TRUE(ra.kinds({"frame"}).empty());
    EXPECT_EQ(coinsOf(idA_), "200");
    EXPECT_EQ(coinsOf(idB_), "0");
}

TEST_F(BotFriendsE2e, AFriendShowsOnlineWithAGreenMarkWhileConnectedAndOfflineWithARedOneOnceGone) {
    ASSERT_NO_FATAL_FAILURE(befriend());
    const pid_t a = start("alice", {"--friends-for", "12"});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const pid_t b = start("bob", {"--friends-for", "2"});
    const BotRun rb = finish(b, "bob", std::chrono::seconds(30));
    const BotRun ra = finish(a, "alice", std::chrono::seconds(30));
    ASSERT_EQ(rb.exitCode, 0) << dump(rb);
    ASSERT_EQ(ra.exitCode, 0) << dump(ra);
    std::vector<std::string> seen;
    for (const auto& l : ra.kinds({"friend"}))
        if (l.find("name=\"bob\"") != std::string::npos) seen.push_back(l);
    // Listed offline until bob's chat connects, online while it runs, offline once it has quit.
    ASSERT_GE(seen.size(), 2u) << dump(ra);
    EXPECT_EQ(seen[seen.size() - 2], "friend name=\"bob\" status=\"Online\" mark=green") << dump(ra);
    EXPECT_EQ(seen.back(), "friend name=\"bob\" status=\"Offline\" mark=red") << dump(ra);
}

}  // namespace
}  // namespace brimvale::testing
