// LocalStore: the store purchase service of the desktop build. It sells the products of its settings
// file at the price texts written there; a purchase shows the game's purchase sheet and, when the person
// pays, delivers a receipt signed with the store's own Ed25519 key (the format brimvale-server verifies).
// The key pair is made on first use in the store's folder (secret key 0600); the server trusts the
// public half through its [purchases] receipt_public_key setting. A purchase the game leaves pending is
// kept in that folder and delivered again at the next start.
//
// Threads: main thread only; listener calls and the sheet's answer come from poll(). Do not destroy the
// store from one of its listener calls.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/purchase_sheet.h"
#include "platform/store/store_purchase_service.h"

namespace brimvale::platform {

struct LocalStoreSettings {
    std::vector<StoreProduct> products;
    std::filesystem::path folder;  // holds the key pair and the pending purchases
};

// The settings file: one [[product]] table per product with `id`, `title` and `price` (the price text).
// nullopt with `error` naming the file and the fault when it cannot be read or is malformed.
std::optional<std::vector<StoreProduct>> loadLocalStoreProducts(const std::filesystem::path& file,
                                                                std::string& error);

class LocalStore : public StorePurchaseService, private StoreController, private StoreExtensions {
public:
    LocalStore(LocalStoreSettings settings, PurchaseSheet* sheet);

    // The store's public key (base64url, 32 bytes) in `folder`, the key pair made there when it is missing;
    // nullopt with `error` when the folder or the key files cannot be made or read.
    static std::optional<std::string> publicKey(const std::filesystem::path& folder, std::string& error);

    void setSheet(PurchaseSheet* sheet) { sheet_ = sheet; }

    void initialize(const std::vector<ProductDefinition>& catalogue, StoreListener* listener) override;
    void poll() override;

private:
    const std::vector<StoreProduct>& products() const override { return listed_; }
    void initiatePurchase(const std::string& productId, const std::string& accountId) override;
    void confirmPendingPurchase(const PurchasedProduct& product) override;

    void showSheet(const StoreProduct& product, const std::string& accountId);
    void deliver(const PurchasedProduct& purchase);
    void fail(const StoreProduct& product, PurchaseFailureReason reason);
    bool savePending();
    void loadPending();

    LocalStoreSettings settings_;
    PurchaseSheet* sheet_ = nullptr;
    StoreListener* listener_ = nullptr;
    std::string secretKey_;  // raw, 64 bytes; empty until initialised
    std::vector<StoreProduct> listed_;
    std::vector<PurchasedProduct> pending_;
    bool purchaseShowing_ = false;
    std::deque<std::function<void()>> due_;
};

}  // namespace brimvale::platform
