// The desktop's local store: the sheet decides each purchase, a paid one carries a receipt signed with
// the store's key for the buyer's account, a purchase the game leaves pending comes back at the next
// start until it is confirmed, and a store without products or with a broken key does not start.
#include "platform/localstore/local_store.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

namespace brimvale::platform {
namespace {

namespace fs = std::filesystem;

// The answer runs before show() returns, so the decision reaches the store in the same step that
// opened the sheet. Set pay before the purchase whose outcome it decides; shown lets a test prove
// that a single purchase opened the sheet a single time.
struct ScriptedSheet : PurchaseSheet {
    bool pay = true;
    int shown = 0;
    void show(const StoreProduct&, std::function<void(bool)> answer) override {
        ++shown;
        answer(pay);
    }
};

// Keeps what the store reports for the test to compare afterwards. controller stays null until
// onInitialized runs, so a null value also proves that a start failed. answer goes back to the
// store for each delivered purchase: Complete finishes it, while Pending leaves it to be delivered
// again.
struct RecordingListener : StoreListener {
    StoreController* controller = nullptr;
    std::optional<InitializationFailureReason> initFailed;
    std::vector<PurchasedProduct> delivered;
    std::vector<PurchaseFailureReason> failed;
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    void onInitialized(StoreController& c, StoreExtensions&) override { controller = &c; }
    void onInitializeFailed(InitializationFailureReason r) override { initFailed = r; }
    PurchaseProcessingResult processPurchase(const PurchasedProduct& p) override {
        delivered.push_back(p);
        return answer;
    }
    void onPurchaseFailed(const StoreProduct&, PurchaseFailureReason r) override { failed.push_back(r); }
};

// Decodes into a buffer as long as the text, which always suffices because four characters carry
// at most three bytes, then cuts it to the decoded length: the 86 characters of a 64-byte
// signature give 64 bytes. The check is an EXPECT because a fatal gtest assertion cannot be used
// in a function that returns a value.
std::string fromBase64Url(const std::string& text) {
    std::string out(text.size(), '\0');
    std::size_t length = 0;
    EXPECT_EQ(
        sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
        0);
    out.resize(length);
    return out;
}

class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two random numbers in the name keep runs on the same machine from sharing a key or
        // leftover purchases. Only the path is made here, not the directory.
        std::random_device rd;
        folder_ = fs::temp_directory_path() /
                  ("brimvale-local-store-" + std::to_string(rd()) + std::to_string(rd()));
    }
    void TearDown() override {
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test. The stores are locals of the test bodies and are gone by the time this runs.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::unique_ptr<LocalStore> start(RecordingListener& listener, ScriptedSheet& sheet) {
        // The settings sell one product while initialize() registers two, which gives the tests a
        // product that the game knows and the store does not sell. The sheet and the listener are
        // passed as plain pointers, so callers declare both before the store and they are
        // destroyed after it.
        auto store = std::make_unique<LocalStore>(
            LocalStoreSettings{{{"pool_1000_coins", "1 000 coins", "0,99 €"}}, folder_}, &sheet);
        store->initialize(
            {{"pool_1000_coins", ProductType::Consumable}, {"pool_5000_coins", ProductType::Consumable}},
            &listener);
        // Polling before returning means that the outcome of the start, and any purchase left from
        // an earlier run, is already with the listener when the caller looks.
        pump(*store);
        return store;
    }
    static void pump(LocalStore& store) {
        // Four polls are the budget for everything outstanding to reach the listener; a change
        // that spreads a purchase over more steps than that needs a larger number here.
        for (int i = 0; i < 4; ++i) store.poll();
    }
    fs::path folder_;
};

TEST_F(LocalStoreTest, APaidPurchaseCarriesAReceiptSignedForTheBuyer) {
    RecordingListener listener;
    ScriptedSheet sheet;
    auto store = start(listener, sheet);
    ASSERT_NE(listener.controller, nullptr);
    ASSERT_EQ(listener.controller->products().size(), 1u) << "only the products of both lists are sold";
    EXPECT_EQ(listener.controller->product("pool_1000_coins")->localizedPriceString, "0,99 €");
    listener.controller->initiatePurchase("pool_1000_coins", "P1");
    pump(*store);
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_EQ(sheet.shown, 1);

    const std::string receipt = listener.delivered[0].receipt;
    // The dot is not in the base64url alphabet, so the first one can only be the separator between
    // the signed text and its signature.
    const auto dot = receipt.find('.');
    ASSERT_NE(dot, std::string::npos);
    // The signature covers the encoded text, not the JSON inside it, so this part goes to the
    // verifier as it stands and is decoded only to read its fields.
    const std::string signedPart = receipt.substr(0, dot);
    const std::string signature = fromBase64Url(receipt.substr(dot + 1));
    std::string error;
    const std::string publicKey = fromBase64Url(*LocalStore::publicKey(folder_, error));
    // The verifier gets a bare pointer and reads crypto_sign_BYTES from it, so the length has to
    // be right before the call.
    ASSERT_EQ(signature.size(), crypto_sign_BYTES);
    EXPECT_EQ(crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                          reinterpret_cast<const unsigned char*>(signedPart.data()),
                                          signedPart.size(),
                                          reinterpret_cast<const unsigned char*>(publicKey.data())),
              0);
    const auto body = nlohmann::json::parse(fromBase64Url(signedPart));
    EXPECT_EQ(body["playerId"], "P1");
    EXPECT_EQ(body["productId"], "pool_1000_coins");
    EXPECT_EQ(body["receiptId"], listener.delivered[0].transactionId);
    // The mask leaves only the group's read, write and execute bits, so the comparison demands
    // that all three are off, whatever the owner may do.
    EXPECT_EQ(fs::status(folder_ / "store_secret_key").permissions() & fs::perms::group_all, fs::perms::none);
}

TEST_F(LocalStoreTest, CancelledUnknownAndOverlappingPurchasesFailWithTheirReasons) {
    RecordingListener listener;
    ScriptedSheet sheet;
    sheet.pay = false;
    auto store = start(listener, sheet);
    listener.controller->initiatePurchase("pool_1000_coins", "P1");
    pump(*store);
    listener.controller->initiatePurchase("pool_5000_coins", "P1");  // registered but not sold here
    pump(*store);
    // No poll comes between these two calls, so the second finds the first still open and is
    // refused. That refusal is recorded ahead of the first one's cancellation, which explains the
    // order of the last two expected reasons.
    listener.controller->initiatePurchase("pool_1000_coins", "P1");
    listener.controller->initiatePurchase("pool_1000_coins", "P1");
    pump(*store);
    EXPECT_EQ(listener.failed,
              (std::vector<PurchaseFailureReason>{
                  PurchaseFailureReason::UserCancelled, PurchaseFailureReason::ProductUnavailable,
                  PurchaseFailureReason::ExistingPurchasePending, PurchaseFailureReason::UserCancelled}));
    EXPECT_TRUE(listener.delivered.empty());
}

TEST_F(LocalStoreTest, APendingPurchaseComesBackAtTheNextStartUntilItIsConfirmed) {
    ScriptedSheet sheet;
    std::string transaction;
    {
        // Each block stands for one run of the game: the store is destroyed at its end, and only
        // the folder carries anything over to the next.
        RecordingListener listener;
        listener.answer = PurchaseProcessingResult::Pending;  // the server did not answer
        auto store = start(listener, sheet);
        listener.controller->initiatePurchase("pool_1000_coins", "P1");
        pump(*store);
        ASSERT_EQ(listener.delivered.size(), 1u);
        transaction = listener.delivered[0].transactionId;
    }
    {
        RecordingListener listener;
        auto store = start(listener, sheet);
        ASSERT_EQ(listener.delivered.size(), 1u) << "delivered again at the next start";
        // The transaction id must survive the restart, since it is what shows the repeat to be the
        // same purchase and not a second one.
        EXPECT_EQ(listener.delivered[0].transactionId, transaction);
    }
    RecordingListener listener;
    auto store = start(listener, sheet);
    EXPECT_TRUE(listener.delivered.empty()) << "completed the second time, so gone";
}

TEST_F(LocalStoreTest, AStoreWithoutProductsOrWithABrokenKeyDoesNotStart) {
    ScriptedSheet sheet;
    RecordingListener none;
    // Built directly because start() always puts one product on sale.
    LocalStore empty(LocalStoreSettings{{}, folder_}, &sheet);
    empty.initialize({{"pool_1000_coins", ProductType::Consumable}}, &none);
    pump(empty);
    EXPECT_EQ(none.initFailed, InitializationFailureReason::NoProductsAvailable);

    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before start() reads it. An ofstream creates no directories, so the folder has to exist by
    // now.
    std::ofstream(folder_ / "store_secret_key") << "not a key\n";
    RecordingListener broken;
    auto store = start(broken, sheet);
    EXPECT_EQ(broken.initFailed, InitializationFailureReason::PurchasingUnavailable);
    EXPECT_EQ(broken.controller, nullptr);
}

}  // namespace
}  // namespace brimvale::platform
