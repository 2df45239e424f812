// The coin operations through the real brimvale-server on both stores: entry fees of live rooms, agreed
// results and their prize, shop purchases, signed store receipts, capped rewards, and the refusal of a
// client's own write of "Coins". The store's key pair is made here; only its public half reaches the server.
#include <gtest/gtest.h>
#include <sodium.h>

#include <thread>

#include "e2e/backend/backend_fixture.h"
#include "platform/net/ws_realtime_client.h"
#include "server/backend/purchase_receipt.h"
#include "server/tokens/crypto.h"

namespace brimvale::testing {
namespace {

using nlohmann::json;

constexpr const char* kRealtimeAppId = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953";
// Both the server setting and the expected balances come from this constant, so they change
// together.
constexpr int kAdsPerDay = 3;

// An Ed25519 key pair held as raw bytes. The constructor aborts on failure, since no receipt could
// be signed or checked without keys.
struct StoreKeys {
    std::string publicKey;
    std::string secretKey;
    StoreKeys() {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        // sodium_init returns 1 when the library is already initialised, so just a negative value
        // is an error. It must run before the key pair is made.
        if (sodium_init() < 0 || crypto_sign_keypair(pk, sk) != 0) std::abort();
        // The length is given because the key bytes may contain zeros.
        publicKey.assign(reinterpret_cast<char*>(pk), sizeof pk);
        secretKey.assign(reinterpret_cast<char*>(sk), sizeof sk);
    }
};

// Made on first use and kept for the whole run: the servers receive the public half at start, and
// receipts signed later must match it.
const StoreKeys& storeKeys() {
    static const StoreKeys keys;
    return keys;
}

// A player in a room of the server's room service, as the game's realtime client puts it there.
class Seat {
public:
    // Exchanges the session ticket for a realtime token over HTTP, then connects to the same port
    // with that token and waits until the client is ready. EXPECT is used because ASSERT returns
    // from the function, which a constructor does not allow.
    Seat(std::uint16_t port, const std::string& playerId, const std::string& ticket) : playerId_(playerId) {
        HttpClient http(port);
        auto token = http.call("GetRealtimeToken", {{"applicationId", kRealtimeAppId}}, ticket);
        EXPECT_EQ(token.status, 200u) << token.body;
        platform::RealtimeSettings settings;
        settings.port = port;
        settings.appId = kRealtimeAppId;
        settings.authValues.userId = playerId;
        settings.authValues.addAuthParameter("username", playerId);
        settings.authValues.addAuthParameter("Token", token.json()["data"]["token"].get<std::string>());
        client_.setPlayerName(playerId);
        EXPECT_TRUE(client_.connect(settings));
        EXPECT_TRUE(pumpUntil([&] { return client_.isConnectedAndReady(); }));
    }
    ~Seat() { client_.disconnect(); }

    // Returns once this client is in the room. A failed ASSERT leaves this method but not the
    // calling test, which goes on to its next line.
    void create(const std::string& room, int table) {
        platform::RoomOptions options;
        options.maxPlayers = 2;
        // The table number travels as a room property and decides the entry fee; table 1 costs 100
        // coins. The braces fix the value's type to a 32-bit integer.
        options.customRoomProperties["tbl"] = std::int32_t{table};
        ASSERT_TRUE(client_.createRoom(room, options));
        ASSERT_TRUE(pumpUntil([&] { return client_.inRoom(); }));
    }
    void join(const std::string& room) {
        ASSERT_TRUE(client_.joinRoom(room));
        ASSERT_TRUE(pumpUntil([&] { return client_.inRoom(); }));
    }
    // Waits for this client's own departure. The other player may hear of it later, so tests
    // follow up with waitForPlayers(1) on the remaining seat.
    void leave() {
        ASSERT_TRUE(client_.leaveRoom());
        ASSERT_TRUE(pumpUntil([&] { return !client_.inRoom(); }));
    }
    // Pumps until the room lists `count` players on this client.
    bool waitForPlayers(std::size_t count) {
        return pumpUntil([&] { return client_.playerList().size() == count; });
    }

private:
    // The client makes progress inside service(), so a plain sleep would wait in vain. The
    // condition is tested after each round, for up to 10 s, and false means time ran out.
    bool pumpUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            client_.service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::string playerId_;
    platform::WsRealtimeClient client_;
};

// Servers are shared by the tests of a store instead of being started for each one. Accounts,
// rooms and receipts from earlier tests therefore stay in the database, and tests must use unique
// names and fresh guests.
class CoinTest : public ::testing::TestWithParam<std::string> {
protected:
    static std::map<std::string, std::unique_ptr<ServerUnderTest>>& servers() {
        static std::map<std::string, std::unique_ptr<ServerUnderTest>> all;
        return all;
    }
    // Runs after the last test of the suite, for both stores together. Clearing the map lets a
    // repeated run start new servers instead of finding emptied entries.
    static void TearDownTestSuite() {
        for (auto& [kind, s] : servers()) stopServer(s);
        servers().clear();
    }
    void SetUp() override {
        // The lookup inserts an empty pointer the first time a store is seen, and that is what
        // triggers the start below.
        auto& s = servers()[GetParam()];
        if (!s) {
            // The public key is raw bytes, so it is encoded as base64url to fit into an
            // environment variable.
            s = startServer(GetParam(),
                            {{"BRIMVALE_PURCHASES_RECEIPT_PUBLIC_KEY",
                              server::crypto::base64UrlEncode(storeKeys().publicKey)},
                             {"BRIMVALE_ECONOMY_AD_REWARDS_PER_DAY", std::to_string(kAdsPerDay)}});
        }
        // Skipping or failing in SetUp keeps the test body from running, so port_ and client_ are
        // set whenever a body runs.
        if (GetParam() == "postgresql" && PgTestDatabase::notConfigured()) GTEST_SKIP() << s->skipReason;
        ASSERT_TRUE(s->skipReason.empty()) << s->skipReason;
        port_ = s->server.port();
        client_ = std::make_unique<HttpClient>(port_);
    }

    HttpClient& client() { return *client_; }

    struct Player {
        std::string id;
        std::string ticket;
        std::string customId;
    };
    // Creates a new account with a unique custom id. It starts with 100 coins, on which the sums
    // in the tests build; customId is kept so that a test can log in to the same account again.
    Player guest() {
        std::string customId = uniqueName("coins-");
        auto a = client().call("LoginWithCustomID", {{"customId", customId}, {"createAccount", true}});
        EXPECT_EQ(a.status, 200u) << a.body;
        auto j = a.json()["data"];
        return {j["playerId"].get<std::string>(), j["sessionTicket"].get<std::string>(), customId};
    }
    std::int64_t coins(const Player& p) {
        auto a = client().call("GetCoins", json::object(), p.ticket);
        EXPECT_EQ(a.status, 200u) << a.body;
        return a.json()["data"]["coins"].get<std::int64_t>();
    }
    // Reads the balance as the text in the player's record, whereas coins() asks the coin
    // operation. Comparing the two shows that they agree.
    std::string recordCoins(const Player& p) {
        return client()
            .call("GetUserData", json::object(), p.ticket)
            .json()["data"]["data"]["Coins"]["value"];
    }
    // Signs with the store's key unless another is passed, which is how a receipt from a foreign
    // store is made.
    std::string receipt(const std::string& receiptId, const std::string& productId,
                        const std::string& playerId, const std::string& secretKey = storeKeys().secretKey) {
        return server::signPurchaseReceipt({receiptId, productId, playerId, 1767000000}, secretKey);
    }
    // Credits `amount` coins through a purchase of the product of that size.
    void buyCoins(const Player& p, int amount) {
        // A new receipt id is used for each purchase because a used one is refused. The amount
        // must match a product the server knows: pool_1000_coins works, pool_7_coins does not.
        auto a = client().call(
            "RedeemPurchaseReceipt",
            {{"receipt", receipt(uniqueName("r-"), "pool_" + std::to_string(amount) + "_coins", p.id)}},
            p.ticket);
        ASSERT_EQ(a.status, 200u) << a.body;
    }
    std::unique_ptr<Seat> seat(const Player& p) { return std::make_unique<Seat>(port_, p.id, p.ticket); }

    std::uint16_t port_ = 0;
    std::unique_ptr<HttpClient> client_;
};

TEST_P(CoinTest, NewAccountStartsWithTheServersCoinsAndCannotWriteThemItself) {
    Player p = guest();
    EXPECT_EQ(coins(p), 100);
    // The forbidden key is paired with another one to see whether the refusal covers the whole
    // call.
    auto write = client().call("UpdateUserData",
                               {{"data", {{"Coins", "1000000"}, {"UsedCue", "'4';'5';'5';'5'"}}}}, p.ticket);
    EXPECT_EQ(write.status, 400u);
    EXPECT_EQ(errorOf(write), "CoinsAreServerKept");
    EXPECT_EQ(coins(p), 100);
    EXPECT_EQ(recordCoins(p), "100");
    auto record = client().call("GetUserData", json::object(), p.ticket).json()["data"]["data"];
    EXPECT_FALSE(record.contains("UsedCue")) << "a refused write writes none of its keys";
}

TEST_P(CoinTest, NewAccountOwnsCueZeroAndCannotWriteItsOwnedItems) {
    Player p = guest();
    auto record = client().call("GetUserData", json::object(), p.ticket).json()["data"]["data"];
    // Owned items are stored as quoted indexes with semicolons between them; after buying cue 1
    // the value is '0';'1'.
    EXPECT_EQ(record["Cues"]["value"], "'0'");
    EXPECT_EQ(record["Chats"]["value"], "");
    EXPECT_EQ(record["Cues"]["permission"], "Public");

    // The last entry puts a permitted-looking key ahead of the protected one, so a check of the
    // first key alone would not be enough.
    const json writes[] = {
        {{"Cues", "'0';'9'"}},
        {{"Chats", ";'7'"}},
        {{"PlayerName", "ann"}, {"Chats", ";'7'"}},
    };
    for (const auto& data : writes) {
        auto a = client().call("UpdateUserData", {{"data", data}, {"permission", "Public"}}, p.ticket);
        EXPECT_EQ(a.status, 400u) << data.dump();
        EXPECT_EQ(errorOf(a), "OwnedItemsAreServerKept") << data.dump();
    }
    record = client().call("GetUserData", json::object(), p.ticket).json()["data"]["data"];
    EXPECT_EQ(record["Cues"]["value"], "'0'");
    EXPECT_EQ(record["Chats"]["value"], "");
    EXPECT_FALSE(record.contains("PlayerName")) << "a refused write writes none of its keys";

    // A second login of the same account keeps what was bought.
    buyCoins(p, 1000);
    ASSERT_EQ(client().call("BuyShopItem", {{"itemType", "Cue"}, {"index", 1}}, p.ticket).status, 200u);
    // createAccount is true although the account exists. The login must find it and not lay out
    // the starting items and coins again.
    auto again = client().call("LoginWithCustomID", {{"customId", p.customId}, {"createAccount", true}});
    ASSERT_EQ(again.status, 200u) << again.body;
    record = client().call("GetUserData", json::object(), p.ticket).json()["data"]["data"];
    EXPECT_EQ(record["Cues"]["value"], "'0';'1'");
    // 100 at the start, plus 1000 bought, less 25 for the cue, gives 1075. A reset by the second
    // login would show here.
    EXPECT_EQ(coins(p), 1075) << "cue 1 costs 25";
}

TEST_P(CoinTest, BothPlayersPayTheTablesFeeOnceAndTheAgreedWinnerGetsTwiceItOnce) {
    Player a = guest(), b = guest();
    auto seatA = seat(a), seatB = seat(b);
    const std::string room = uniqueName("room-");
    seatA->create(room, 1);  // table 1: 100 coins

    auto early = client().call("PayEntryFee", {{"roomName", room}}, a.ticket);
    EXPECT_EQ(errorOf(early), "MatchNotReady") << "a room with one player has no match yet";
    seatB->join(room);
    // The fee needs both players in the room, so the test waits until the creator's client lists
    // two.
    ASSERT_TRUE(seatA->waitForPlayers(2));

    auto feeA = client().call("PayEntryFee", {{"roomName", room}}, a.ticket);
    auto feeB = client().call("PayEntryFee", {{"roomName", room}}, b.ticket);
    ASSERT_EQ(feeA.status, 200u) << feeA.body;
    ASSERT_EQ(feeB.status, 200u) << feeB.body;
    // The match id comes from the fee answer, and the reports below need it.
    const std::string matchId = feeA.json()["data"]["matchId"];
    EXPECT_EQ(feeB.json()["data"]["matchId"], matchId) << "both fees belong to one match";
    EXPECT_EQ(feeA.json()["data"]["fee"], 100);
    EXPECT_EQ(feeA.json()["data"]["coins"], 0);
    EXPECT_EQ(coins(b), 0);

    // The stranger has a valid session but is in neither the room nor the match, so being logged
    // in is not enough for either call.
    Player stranger = guest();
    EXPECT_EQ(errorOf(client().call("PayEntryFee", {{"roomName", room}}, stranger.ticket)), "NotInRoom");
    EXPECT_EQ(errorOf(client().call("PayEntryFee", {{"roomName", "no-such-room"}}, a.ticket)),
              "RoomNotFound");
    EXPECT_EQ(errorOf(client().call("ReportMatchResult", {{"matchId", matchId}, {"winnerPlayerId", a.id}},
                                    stranger.ticket)),
              "NotInMatch");

    // One report settles nothing; a disagreeing second report would pay no one.
    auto first =
        client().call("ReportMatchResult", {{"matchId", matchId}, {"winnerPlayerId", a.id}}, a.ticket);
    ASSERT_EQ(first.status, 200u) << first.body;
    EXPECT_EQ(first.json()["data"]["settled"], false);
    EXPECT_EQ(coins(a), 0);
    // A player's first report is final: naming the other winner afterwards is refused instead of
    // replacing it.
    EXPECT_EQ(errorOf(client().call("ReportMatchResult", {{"matchId", matchId}, {"winnerPlayerId", b.id}},
                                    a.ticket)),
              "ResultAlreadyReported");

    // The second player's agreeing report settles the match. The prize is twice the fee, 2 x 100 =
    // 200, and takes a from 0 to 200.
    auto second =
        client().call("ReportMatchResult", {{"matchId", matchId}, {"winnerPlayerId", a.id}}, b.ticket);
    ASSERT_EQ(second.status, 200u) << second.body;
    EXPECT_EQ(second.json()["data"]["settled"], true);
    EXPECT_EQ(second.json()["data"]["prizePaid"], true);
    EXPECT_EQ(second.json()["data"]["prize"], 200);
    EXPECT_EQ(coins(a), 200);
    // Reported again: the prize stays paid once.
    client().call("ReportMatchResult", {{"matchId", matchId}, {"winnerPlayerId", a.id}}, b.ticket);
    client().call("ReportMatchResult", {{"matchId", matchId}, {"winnerPlayerId", a.id}}, a.ticket);
    EXPECT_EQ(coins(a), 200);
    EXPECT_EQ(coins(b), 0);

    // A rematch in the same room is a new match with a fee of its own; b cannot pay it.
    auto rematchA = client().call("PayEntryFee", {{"roomName", room}}, a.ticket);
    ASSERT_EQ(rematchA.status, 200u) << rematchA.body;
    EXPECT_NE(rematchA.json()["data"]["matchId"], matchId);
    // The 200 won less the new fee of 100.
    EXPECT_EQ(coins(a), 100);
    auto retried = client().call("PayEntryFee", {{"roomName", room}}, a.ticket);
    EXPECT_EQ(retried.json()["data"]["matchId"], rematchA.json()["data"]["matchId"])
        << "a retried fee is answered with the same match and taken once";
    EXPECT_EQ(coins(a), 100);
    // The first match left b with 0, so b cannot cover 100 and the rematch stays paid by one side.
    EXPECT_EQ(errorOf(client().call("PayEntryFee", {{"roomName", room}}, b.ticket)), "InsufficientCoins");
    EXPECT_EQ(errorOf(client().call(
                  "ReportMatchResult",
                  {{"matchId", rematchA.json()["data"]["matchId"]}, {"winnerPlayerId", a.id}}, a.ticket)),
              "MatchNotReady")
        << "a match only one player paid pays no prize";
}

TEST_P(CoinTest, DisagreeingReportsPayNoPrize) {
    Player a = guest(), b = guest();
    auto seatA = seat(a), seatB = seat(b);
    const std::string room = uniqueName("room-");
    seatA->create(room, 1);
    seatB->join(room);
    ASSERT_TRUE(seatA->waitForPlayers(2));
    const std::string matchId =
        client().call("PayEntryFee", {{"roomName", room}}, a.ticket).json()["data"]["matchId"];
    ASSERT_EQ(client().call("PayEntryFee", {{"roomName", room}}, b.ticket).status, 200u);
    client().call("ReportMatchResult", {{"matchId", matchId}, {"winnerPlayerId", a.id}}, a.ticket);
    auto other =
        client().call("ReportMatchResult", {{"matchId", matchId}, {"winnerPlayerId", b.id}}, b.ticket);
    // A disagreement is a valid report, not an error: the call answers 200 and the match is closed
    // without a prize.
    ASSERT_EQ(other.status, 200u) << other.body;
    EXPECT_EQ(other.json()["data"]["settled"], true);
    EXPECT_EQ(other.json()["data"]["prizePaid"], false);
    // Both had paid their 100, and neither fee comes back.
    EXPECT_EQ(coins(a), 0);
    EXPECT_EQ(coins(b), 0);
}

TEST_P(CoinTest, APlayerWhoLeftWithoutReportingGivesTheMatchToTheOneWhoStayed) {
    Player a = guest(), b = guest();
    auto seatA = seat(a), seatB = seat(b);
    const std::string room = uniqueName("room-");
    seatA->create(room, 1);
    seatB->join(room);
    ASSERT_TRUE(seatA->waitForPlayers(2));
    const std::string matchId =
        client().call("PayEntryFee", {{"roomName", room}}, a.ticket).json()["data"]["matchId"];
    ASSERT_EQ(client().call("PayEntryFee", {{"roomName", room}}, b.ticket).status, 200u);
    // While both are in the room, one report waits for the other.
    auto early =
        client().call("ReportMatchResult", {{"matchId", matchId}, {"winnerPlayerId", a.id}}, a.ticket);
    ASSERT_EQ(early.status, 200u) << early.body;
    EXPECT_EQ(early.json()["data"]["prizePaid"], false);
    seatB->leave();
    // Once a's client shows one player, the room service has handled the departure, so the report
    // that follows cannot overtake it.
    ASSERT_TRUE(seatA->waitForPlayers(1));
    // The player who left cannot take the match by claiming it afterwards; the one who stayed and
    // had claimed it is paid.
    auto late =
        client().call("ReportMatchResult", {{"matchId", matchId}, {"winnerPlayerId", b.id}}, b.ticket);
    EXPECT_EQ(late.status, 409u);
    EXPECT_EQ(errorOf(late), "MatchGivenUp");
    EXPECT_EQ(coins(b), 0);
    // a sent no second report: the claim made while b was still there is enough. The balance goes
    // from 0 after the fee to 200.
    EXPECT_EQ(coins(a), 200);
    // ... and a fresh match where the other left before anyone reported pays the one who stayed.
    Player c = guest(), d = guest();
    auto seatC = seat(c), seatD = seat(d);
    const std::string room2 = uniqueName("room-");
    seatC->create(room2, 1);
    seatD->join(room2);
    ASSERT_TRUE(seatC->waitForPlayers(2));
    const std::string match2 =
        client().call("PayEntryFee", {{"roomName", room2}}, c.ticket).json()["data"]["matchId"];
    ASSERT_EQ(client().call("PayEntryFee", {{"roomName", room2}}, d.ticket).status, 200u);
    // Here the opponent leaves before any report exists, so c's report below has no second one to
    // wait for and pays at once.
    seatD->leave();
    ASSERT_TRUE(seatC->waitForPlayers(1));
    auto alone =
        client().call("ReportMatchResult", {{"matchId", match2}, {"winnerPlayerId", c.id}}, c.ticket);
    ASSERT_EQ(alone.status, 200u) << alone.body;
    EXPECT_EQ(alone.json()["data"]["prizePaid"], true);
    EXPECT_EQ(coins(c), 200);
    // A repeated report is answered with 200 again, so the status does not show whether coins
    // moved; the balance check after it does.
    EXPECT_EQ(
        client().call("ReportMatchResult", {{"matchId", match2}, {"winnerPlayerId", c.id}}, c.ticket).status,
        200u);
    EXPECT_EQ(coins(c), 200) << "paid once";
}

TEST_P(CoinTest, SixteenConcurrentFeesFromABalanceForTenTakeExactlyTen) {
    // 1000 coins, spent on table 1 (100 a match) in sixteen rooms at once: ten fees are covered.
    Player rich = guest();
    buyCoins(rich, 1000);
    // Buying brings the balance to 1100, and this chat costs 100, which leaves the round 1000 that
    // covers ten fees.
    ASSERT_EQ(client().call("BuyShopItem", {{"itemType", "Chat"}, {"index", 0}}, rich.ticket).status, 200u);
    ASSERT_EQ(coins(rich), 1000);
    std::vector<Player> opponents;
    // The seats are kept until the end of the test, because destroying one disconnects its player
    // and the room would no longer be ready for a fee.
    std::vector<std::unique_ptr<Seat>> seats, richSeats;
    std::vector<std::string> rooms;
    constexpr int kRooms = 16;
    for (int i = 0; i < kRooms; ++i) {
        opponents.push_back(guest());
        // The same player sits in sixteen rooms through sixteen connections, so the fees belong to
        // different matches and none is a retry of another.
        richSeats.push_back(seat(rich));
        seats.push_back(seat(opponents.back()));
        rooms.push_back(uniqueName("many-"));
        richSeats.back()->create(rooms.back(), 1);
        seats.back()->join(rooms.back());
        ASSERT_TRUE(richSeats.back()->waitForPlayers(2));
    }
    std::atomic<int> taken{0}, refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kRooms; ++i) {
        threads.emplace_back([&, i] {
            // Each thread has its own client, so the requests can overlap at the server instead of
            // queueing on one connection.
            HttpClient http(port_);
            auto a =
                http.call("PayEntryFee", {{"roomName", rooms[static_cast<std::size_t>(i)]}}, rich.ticket);
            if (a.status == 200) ++taken;
            // Refusals are counted by their code. Any other error adds to neither counter and
            // makes one of the sums below fail.
            if (errorOf(a) == "InsufficientCoins") ++refused;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(taken.load(), 10);
    // 16 rooms less the 10 paid leaves 6 refusals. A balance that was checked and reduced in
    // separate steps could let more than ten through.
    EXPECT_EQ(refused.load(), kRooms - 10);
    EXPECT_EQ(coins(rich), 0);
    EXPECT_EQ(recordCoins(rich), "0");
}

TEST_P(CoinTest, ShopSellsAtTheCataloguePriceAndEachItemOnce) {
    Player p = guest();
    buyCoins(p, 1000);                                                                       // 1100
    auto cue = client().call("BuyShopItem", {{"itemType", "Cue"}, {"index", 3}}, p.ticket);  // 1000
    ASSERT_EQ(cue.status, 200u) << cue.body;
    EXPECT_EQ(cue.json()["data"]["coins"], 100);
    // The answer carries the full list after the purchase, including the cue the account began
    // with.
    EXPECT_EQ(cue.json()["data"]["owned"], "'0';'3'");
    auto chat = client().call("BuyShopItem", {{"itemType", "Chat"}, {"index", 0}}, p.ticket);  // 100
    ASSERT_EQ(chat.status, 200u) << chat.body;
    EXPECT_EQ(chat.json()["data"]["owned"], ";'0'");
    EXPECT_EQ(coins(p), 0);

    // The balance is 0 by now, so the codes also show the order of the checks: an owned or unknown
    // item is reported as such and not as a lack of coins. Index 8 is well formed but not in the
    // catalogue, while -1 and the text "2" are refused as parameters.
    struct Case {
        json body;
        std::string code;
    } cases[] = {
        {{{"itemType", "Cue"}, {"index", 3}}, "ItemAlreadyOwned"},
        {{{"itemType", "Cue"}, {"index", 0}}, "ItemAlreadyOwned"},
        {{{"itemType", "Chat"}, {"index", 1}}, "InsufficientCoins"},
        {{{"itemType", "Chat"}, {"index", 8}}, "UnknownItem"},
        {{{"itemType", "Coin"}, {"index", 1}}, "InvalidParams"},
        {{{"itemType", "Cue"}, {"index", -1}}, "InvalidParams"},
        {{{"itemType", "Cue"}, {"index", "2"}}, "InvalidParams"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(client().call("BuyShopItem", c.body, p.ticket)), c.code) << c.body.dump();
    }
    // None of the refused purchases may have changed the lists or the balance.
    auto record = client().call("GetUserData", json::object(), p.ticket).json()["data"]["data"];
    EXPECT_EQ(record["Cues"]["value"], "'0';'3'");
    EXPECT_EQ(record["Chats"]["value"], ";'0'");
    EXPECT_EQ(record["Coins"]["value"], "0");
}

TEST_P(CoinTest, ReceiptCreditsItsProductOnceAndOnlyWhenSignedForThisPlayer) {
    Player p = guest(), other = guest();
    const std::string id = uniqueName("receipt-");
    // Redeems with p's ticket throughout, so a receipt made out to another player arrives from the
    // wrong account.
    auto redeem = [&](const std::string& text) {
        return client().call("RedeemPurchaseReceipt", {{"receipt", text}}, p.ticket);
    };
    // Credits 5000 on top of the starting 100, hence 5100.
    auto good = redeem(receipt(id, "pool_5000_coins", p.id));
    ASSERT_EQ(good.status, 200u) << good.body;
    EXPECT_EQ(good.json()["data"]["credited"], 5000);
    EXPECT_EQ(good.json()["data"]["productId"], "pool_5000_coins");
    EXPECT_EQ(coins(p), 5100);

    // A second, independent key pair: its receipts are properly signed, but not by the store whose
    // public key the server holds.
    StoreKeys otherStore;
    std::string tampered = receipt(uniqueName("receipt-"), "pool_1000_coins", p.id);
    // The same signature over a receipt for a bigger product.
    std::string bigger = receipt(uniqueName("receipt-"), "pool_100000_coins", p.id);
    // A receipt is its content, a dot and the signature. The first part is cut from the bigger
    // receipt, and the dot with the signature from the smaller one.
    std::string swapped = bigger.substr(0, bigger.find('.')) + tampered.substr(tampered.find('.'));
    // The first two entries reuse the redeemed id; the second names another product, which shows
    // that the id alone makes a receipt used. The pool_7_coins entry is signed correctly and fails
    // on the product.
    struct Case {
        std::string receipt;
        std::string code;
    } cases[] = {
        {receipt(id, "pool_5000_coins", p.id), "ReceiptAlreadyUsed"},
        {receipt(id, "pool_100000_coins", p.id), "ReceiptAlreadyUsed"},
        {receipt(uniqueName("receipt-"), "pool_7_coins", p.id), "UnknownProduct"},
        {receipt(uniqueName("receipt-"), "pool_1000_coins", other.id), "InvalidReceipt"},
        {receipt(uniqueName("receipt-"), "pool_1000_coins", p.id, otherStore.secretKey), "InvalidReceipt"},
        {swapped, "InvalidReceipt"},
        {"not-a-receipt", "InvalidReceipt"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(redeem(c.receipt)), c.code) << c.receipt;
    EXPECT_EQ(coins(p), 5100) << "no refused receipt credited anything";
}

TEST_P(CoinTest, AdRewardsStopAtTheDailyCapAndInvitesPayOncePerFriend) {
    Player p = guest();
    for (int i = 0; i < kAdsPerDay; ++i) {
        auto a = client().call("ClaimReward", {{"rewardType", "Ad"}}, p.ticket);
        ASSERT_EQ(a.status, 200u) << a.body;
        EXPECT_EQ(a.json()["data"]["credited"], 50);
    }
    // One claim beyond the cap of 3 set when the server was started.
    EXPECT_EQ(errorOf(client().call("ClaimReward", {{"rewardType", "Ad"}}, p.ticket)), "RewardLimitReached");
    EXPECT_EQ(coins(p), 100 + kAdsPerDay * 50);

    // The reference identifies the invited friend, and the same one is sent twice below to show
    // that it is paid once.
    const std::string friendId = uniqueName("friend-");
    ASSERT_EQ(
        client().call("ClaimReward", {{"rewardType", "Invite"}, {"reference", friendId}}, p.ticket).status,
        200u);
    EXPECT_EQ(
        errorOf(client().call("ClaimReward", {{"rewardType", "Invite"}, {"reference", friendId}}, p.ticket)),
        "RewardAlreadyClaimed");
    // An invite without a reference is refused, as there would be nothing to tell a repeat by.
    EXPECT_EQ(errorOf(client().call("ClaimReward", {{"rewardType", "Invite"}}, p.ticket)), "InvalidParams");
    EXPECT_EQ(errorOf(client().call("ClaimReward", {{"rewardType", "Lottery"}}, p.ticket)), "InvalidParams");
    // 100 + 3 x 50 + 50 = 300. The invite was paid after the ad cap had been reached, so it does
    // not count towards that cap.
    EXPECT_EQ(coins(p), 100 + kAdsPerDay * 50 + 50);
}

// Runs the suite once per store, with the store's name as the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Stores, CoinTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace brimvale::testing
