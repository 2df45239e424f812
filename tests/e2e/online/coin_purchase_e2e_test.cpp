// Coin packs bought through the desktop's local store against a real brimvale-server that trusts the
// store's public key: the coin tab shows the store's prices, the purchase sheet is paid, cancelled, or
// the purchase fails, and the coins shown are always the server's. A store the server does not trust
// gets no coins for its receipts.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "e2e/backend/server_process.h"
#include "e2e/backend/shared_server_suite.h"
#include "e2e/online/headless_session.h"
#include "engine/log/log.h"
#include "game/menu/iap_controller.h"

namespace brimvale::testing {
namespace {

namespace fs = std::filesystem;

// The products file of the store under test: four of the five packs (pack 5 is not sold).
std::vector<platform::StoreProduct> fourPacks() {
    return {{"pool_1000_coins", "1 000 coins", "0,99 €"},
            {"pool_5000_coins", "5 000 coins", "3,99 €"},
            {"pool_10000_coins", "10 000 coins", "6,99 €"},
            {"pool_50000_coins", "50 000 coins", "24,99 €"}};
}

class CoinPurchaseE2e : public SharedServerSuite<CoinPurchaseE2e> {
protected:
    static void SetUpTestSuite() {
        root_ = new fs::path(freshTempDir("brimvale-purchase-e2e-"));
        std::string error;
        auto key = platform::LocalStore::publicKey(*root_ / "store", error);
        if (!key) {
            startError_ = error;
            return;
        }
        startSharedServer("brimvale-purchase-e2e-", {{"BRIMVALE_PURCHASES_RECEIPT_PUBLIC_KEY", *key}});
    }
    void SetUp() override {
        SharedServerSuite::SetUp();
        if (IsSkipped()) return;
        logs_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(200);
        engine::log().sinks().push_back(logs_);
    }
    void TearDown() override {
        if (logs_) std::erase(engine::log().sinks(), logs_);
    }

    // A guest in the menu of a game whose store is the one in `storeFolder`, the coin tab open.
    std::unique_ptr<HeadlessSession> guestAtTheCoinTab(const fs::path& storeFolder) {
        auto game = std::make_unique<HeadlessSession>(server_->port(), dir_);
        game->storeSettings = {fourPacks(), storeFolder};
        game->boot();
        game->clickGuest();
        EXPECT_TRUE(game->runUntil([&] { return game->inScene("Menu"); }));
        EXPECT_TRUE(game->runUntil([] { return game::GameManager::Instance().coinsCount == 100; }));
        EXPECT_NE(game::GameManager::Instance().IAPControl->controller, nullptr) << "the store is ready";
        click(*game, game->find("Shop"));
        click(*game, game->find("CoinsTab"));
        game->frame();
        return game;
    }
    static void click(HeadlessSession&, engine::GameObject* o) {
        ASSERT_NE(o, nullptr);
        o->getComponent<engine::Button>()->click();
    }
    static engine::GameObject* packButton(HeadlessSession& game, int pack) {
        return game.find("CoinPack" + std::to_string(pack))->findChild("Buy");
    }
    // Buys pack `pack` and answers the sheet with `button` ("Pay" or "Cancel"); false when no sheet came.
    static bool buy(HeadlessSession& game, int pack, const char* button) {
        click(game, packButton(game, pack));
        if (!game.runUntil([&] { return game.find("PurchaseSheet") != nullptr; }, 5.0)) return false;
        engine::GameObject* sheet = game.find("PurchaseSheet");
        click(game, sheet->findChild(std::string("Sheet/") + button));
        return game.runUntil([&] { return game.find("PurchaseSheet") == nullptr; }, 5.0);
    }
    bool logged(const std::string& text) const {
        for (const auto& line : logs_->last_formatted())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::int64_t serverCoins(HeadlessSession& game) {
        HttpClient http(server_->port());
        auto read =
            http.call("GetUserData", {{"playerId", game.session().PlayFabId}},
                      http.call("LoginWithCustomID", {{"customId", "reader"}, {"createAccount", true}})
                          .json()["data"]["sessionTicket"]);
        return std::stoll(read.json()["data"]["data"]["Coins"]["value"].get<std::string>());
    }

    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> logs_;
};

TEST_F(CoinPurchaseE2e, TheCoinTabShowsTheStoresPricesAndAPaidPurchaseCreditsTheServersCoins) {
    auto game = guestAtTheCoinTab(*root_ / "store");
    const char* prices[] = {"0,99 €", "3,99 €", "6,99 €", "24,99 €"};
    for (int pack = 1; pack <= 4; ++pack)
        EXPECT_EQ(packButton(*game, pack)->findChild("Label")->getComponent<engine::Text>()->text,
                  prices[pack - 1]);
    EXPECT_EQ(packButton(*game, 5)->findChild("Label")->getComponent<engine::Text>()->text, "Buy")
        << "a pack the store does not list keeps its scene text";

    ASSERT_TRUE(buy(*game, 1, "Pay"));
    ASSERT_TRUE(game->runUntil([] { return game::GameManager::Instance().coinsCount == 1100; }));
    EXPECT_EQ(game->label("CoinsTextShop"), "1 100");
    EXPECT_EQ(serverCoins(*game), 1100);
    // The same pack again is a new purchase and credits again.
    ASSERT_TRUE(buy(*game, 1, "Pay"));
    ASSERT_TRUE(game->runUntil([] { return game::GameManager::Instance().coinsCount == 2100; }));
    EXPECT_EQ(serverCoins(*game), 2100);
    EXPECT_FALSE(fs::exists(*root_ / "store" / "pending_purchases") &&
                 fs::file_size(*root_ / "store" / "pending_purchases") > 0)
        << "credited purchases are no longer pending";
}

TEST_F(CoinPurchaseE2e, ACancelledPurchaseCreditsNothing) {
    auto game = guestAtTheCoinTab(*root_ / "store");
    ASSERT_TRUE(buy(*game, 2, "Cancel"));
    ASSERT_TRUE(game->runUntil([&] { return logged("IAP purchase FAILED!! UserCancelled"); }, 5.0));
    game->runUntil([] { return false; }, 0.3);
    EXPECT_EQ(game::GameManager::Instance().coinsCount, 100);
    EXPECT_EQ(serverCoins(*game), 100);
}

TEST_F(CoinPurchaseE2e, APurchaseTheStoreCannotMakeFailsWithoutASheetAndCreditsNothing) {
    auto game = guestAtTheCoinTab(*root_ / "store");
    click(*game, packButton(*game, 5));  // not sold by this store
    ASSERT_TRUE(game->runUntil([&] { return logged("IAP purchase FAILED!! ProductUnavailable"); }, 5.0));
    EXPECT_EQ(game->find("PurchaseSheet"), nullptr);
    // A second purchase while a sheet is up is refused by the store.
    click(*game, packButton(*game, 1));
    ASSERT_TRUE(game->runUntil([&] { return game->find("PurchaseSheet") != nullptr; }, 5.0));
    click(*game, packButton(*game, 2));
    ASSERT_TRUE(game->runUntil([&] { return logged("IAP purchase FAILED!! ExistingPurchasePending"); }, 5.0));
    click(*game, game->find("PurchaseSheet")->findChild("Sheet/Cancel"));
    game->runUntil([] { return false; }, 0.3);
    EXPECT_EQ(game::GameManager::Instance().coinsCount, 100);
    EXPECT_EQ(serverCoins(*game), 100);
}

TEST_F(CoinPurchaseE2e, ReceiptsOfAStoreTheServerDoesNotTrustCreditNothing) {
    auto game = guestAtTheCoinTab(dir_ / "other-store");
    ASSERT_TRUE(buy(*game, 3, "Pay"));
    ASSERT_TRUE(game->runUntil([&] { return logged("purchase not credited"); }, 5.0));
    EXPECT_TRUE(logged("InvalidReceipt"));
    EXPECT_EQ(game::GameManager::Instance().coinsCount, 100);
    EXPECT_EQ(serverCoins(*game), 100);
}

}  // namespace
}  // namespace brimvale::testing
