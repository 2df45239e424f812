// Headless games against a real brimvale-server: a guest's record survives a restart of the game, and
// two guests (each in its own process, as two devices are) meet in one room at the same table, read
// each other's names and both pay the table's entry fee into their records on the server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/backend/server_process.h"
#include "e2e/backend/shared_server_suite.h"
#include "e2e/online/headless_session.h"

namespace brimvale::testing {
namespace {

namespace fs = std::filesystem;

class OnlineE2e : public SharedServerSuite<OnlineE2e> {
protected:
    static void SetUpTestSuite() { startSharedServer("brimvale-online-e2e-"); }
    std::uint16_t port() const { return server_->port(); }

    // A public key of a player's record as another player reads it through the API.
    std::string publicValue(const std::string& playerId, const std::string& key) {
        HttpClient http(port());
        auto login =
            http.call("LoginWithCustomID", {{"customId", "reader-" + playerId}, {"createAccount", true}});
        std::string ticket = login.json()["data"]["sessionTicket"];
        auto read = http.call("GetUserData", {{"playerId", playerId}}, ticket).json();
        auto& data = read["data"]["data"];
        return data.contains(key) ? data[key]["value"].get<std::string>() : std::string("<absent>");
    }
};

TEST_F(OnlineE2e, AGuestLogsInWritesItsRecordAndFindsItAgainAfterARestart) {
    HeadlessSession game(port(), dir_);
    game.boot();
    game.clickGuest();
    ASSERT_TRUE(game.runUntil([&] { return game.inScene("Menu"); }));
    game.runUntil([] { return false; }, 0.2);
    const std::string id = game.session().PlayFabId;
    game::GameManager& gm = game::GameManager::Instance();
    EXPECT_EQ(gm.coinsCount, 100);
    EXPECT_EQ(game.label("CoinsText"), "100");
    EXPECT_EQ(game.label("PlayerName"), gm.nameMy);
    const std::string name = gm.nameMy;

    game.session().claimShareReward("share-e2e");
    game.session().updateBoughtCues(1, 25, {});
    game.runUntil(
        [&] { return game.session().coinCallsInFlight() == 0 && game.backend->pendingCalls() == 0; });

    game.boot();  // the game starts again; it logs in by itself
    ASSERT_TRUE(game.runUntil([&] { return game.inScene("Menu"); }));
    game.runUntil([] { return false; }, 0.2);
    EXPECT_EQ(game.session().PlayFabId, id);
    EXPECT_EQ(gm.nameMy, name);
    EXPECT_EQ(gm.coinsCount, 125) << "the server took cue 1's 25 coins";
    EXPECT_EQ(gm.ownedCues, "'0';'1'");
    EXPECT_EQ(game.label("CoinsText"), "125");
    EXPECT_EQ(publicValue(id, "Coins"), "125");
    EXPECT_EQ(publicValue(id, "PlayerName"), name);
}

// One device of the match, run in a process of its own; the exit code says how far it got.
int playDevice(bool creator, std::uint16_t port, const fs::path& dir) {
    const fs::path own = dir / (creator ? "creator" : "joiner");
    const fs::path other = dir / (creator ? "joiner.json" : "creator.json");
    fs::create_directories(own);
    HeadlessSession game(port, own);
    game::GameManager& gm = game::GameManager::Instance();
    game.boot();
    game.clickGuest();
    if (!game.runUntil([&] { return game.inScene("Menu"); }, 20)) return 10;
    game.runUntil([] { return false; }, 0.1);
    game::ControlAvatars& screen = game.openMatchingScreen();
    gm.tableNumber = 1;  // the server's fee for table 1: 100, a new guest's whole balance
    gm.payoutCoins = 100;
    // The joiner searches once the creator's room exists, so that both do not create rooms at once.
    if (!creator && !game.runUntil([&] { return fs::exists(dir / "room"); }, 20)) return 11;
    game.session().JoinRoomAndStartGame();
    if (creator) {
        if (!game.runUntil([&] { return gm.roomOwner; }, 20)) return 12;
        std::ofstream(dir / "room") << "created\n";
    }
    if (!game.runUntil([&] { return screen.foundPlayer; }, 20)) return 13;
    const std::string opponent = gm.nameOpponent;
    // The matching screen's count-down ends: ready, and the other device is told.
    game.session().imReady = true;
    game.realtime->raiseEvent(199, std::to_string(gm.cueIndex) + "-" + std::to_string(gm.cueTime));
    if (!game.runUntil([&] { return game.inScene("GameScene"); }, 20)) return 14;
    // The creator's table sends the rack; the joiner has only now entered its table.
    if (creator) game.realtime->raiseEvent(198, protocol::PayloadValue{protocol::VectorArray(15, {1, 2, 3})});
    if (!game.runUntil([&] { return game.session().coinCallsInFlight() == 0; }, 20)) return 15;
    nlohmann::json result = {{"playerId", game.session().PlayFabId},
                             {"nameMy", gm.nameMy},
                             {"nameOpponent", opponent},
                             {"roomOwner", gm.roomOwner},
                             {"coins", gm.coinsCount},
                             {"rackReceived", gm.receivedInitPositions}};
    std::ofstream(dir / (creator ? "creator.json.tmp" : "joiner.json.tmp")) << result.dump();
    fs::rename(dir / (creator ? "creator.json.tmp" : "joiner.json.tmp"),
               dir / (creator ? "creator.json" : "joiner.json"));
    // Stay in the room until the other device is done too.
    game.runUntil([&] { return fs::exists(other); }, 20);
    return 0;
}

int waitExit(pid_t pid, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -2;
}

nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST_F(OnlineE2e, TwoGuestsMeetAtOneTableReadEachOthersNamesAndBothPayTheFee) {
    const std::uint16_t serverPort = port();
    const fs::path dir = dir_;
    pid_t creator = fork();
    if (creator == 0) _exit(playDevice(true, serverPort, dir));
    pid_t joiner = fork();
    if (joiner == 0) _exit(playDevice(false, serverPort, dir));
    ASSERT_GT(creator, 0);
    ASSERT_GT(joiner, 0);
    EXPECT_EQ(waitExit(creator, std::chrono::seconds(60)), 0);
    EXPECT_EQ(waitExit(joiner, std::chrono::seconds(60)), 0);

    auto a = readJson(dir / "creator.json");
    auto b = readJson(dir / "joiner.json");
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_NE(a["playerId"], b["playerId"]);
    EXPECT_EQ(a["nameOpponent"], b["nameMy"]);
    EXPECT_EQ(b["nameOpponent"], a["nameMy"]);
    EXPECT_EQ(a["roomOwner"], true);
    EXPECT_EQ(b["roomOwner"], false);
    EXPECT_EQ(b["rackReceived"], true);
    EXPECT_EQ(a["coins"], 0);
    EXPECT_EQ(b["coins"], 0);
    EXPECT_EQ(publicValue(a["playerId"], "Coins"), "0");
    EXPECT_EQ(publicValue(b["playerId"], "Coins"), "0");
}

}  // namespace
}  // namespace brimvale::testing
