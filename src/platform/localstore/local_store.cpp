#include "platform/localstore/local_store.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

// The parse reports syntax errors as exceptions, caught where the settings file is read.
#define TOML_EXCEPTIONS 1
#include <toml++/toml.h>

namespace brimvale::platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSecretKeyFile = "store_secret_key";
constexpr const char* kPublicKeyFile = "store_public_key";
constexpr const char* kPendingFile = "pending_purchases";

std::string toBase64Url(const std::string& bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.find('\0'));
    return out;
}

std::optional<std::string> fromBase64Url(const std::string& text, std::size_t size) {
    std::string out(size, '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        length != size) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> readLine(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    return line;
}

// Writes `text` whole or not at all: a temporary file, flushed, then renamed over the old one.
bool writeFile(const fs::path& file, const std::string& text, bool secret) {
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        if (secret) ::chmod(tmp.c_str(), S_IRUSR | S_IWUSR);
        out << text;
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    return !ec;
}

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    hex.pop_back();
    return hex;
}

// The receipt brimvale-server's verifyPurchaseReceipt accepts: base64url(JSON) "." base64url(Ed25519
// signature over the first part as sent).
std::string signReceipt(const std::string& receiptId, const std::string& productId,
                        const std::string& playerId, const std::string& secretKey) {
    const nlohmann::json body = {{"receiptId", receiptId},
                                 {"productId", productId},
                                 {"playerId", playerId},
                                 {"issuedAt", static_cast<std::int64_t>(std::time(nullptr))}};
    const std::string signedPart = toBase64Url(body.dump());
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(),
                         reinterpret_cast<const unsigned char*>(secretKey.data()));
    return signedPart + "." + toBase64Url(signature);
}

// The secret key of `folder`, made with its public half when the folder holds none.
std::optional<std::string> loadOrMakeKey(const fs::path& folder, std::string& error) {
    if (sodium_init() < 0) {
        error = "libsodium could not start";
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the store's folder " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    const fs::path secretFile = folder / kSecretKeyFile;
    if (fs::exists(secretFile)) {
        auto text = readLine(secretFile);
        auto key = text ? fromBase64Url(*text, crypto_sign_SECRETKEYBYTES) : std::nullopt;
        if (!key) {
            error = "the store's key file " + secretFile.string() + " is unreadable or malformed";
            return std::nullopt;
        }
        return key;
    }
    std::string pk(crypto_sign_PUBLICKEYBYTES, '\0');
    std::string sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                        reinterpret_cast<unsigned char*>(sk.data()));
    // The public half first: a folder with a secret key always has its public key beside it.
    if (!writeFile(folder / kPublicKeyFile, toBase64Url(pk) + "\n", false) ||
        !writeFile(secretFile, toBase64Url(sk) + "\n", true)) {
        error = "cannot write the store's key files in " + folder.string();
        return std::nullopt;
    }
    return sk;
}

}  // namespace

std::optional<std::vector<StoreProduct>> loadLocalStoreProducts(const fs::path& file, std::string& error) {
    toml::table root;
    try {
        root = toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
        std::ostringstream why;
        why << e;
        error = file.string() + ": " + why.str();
        return std::nullopt;
    }
    std::vector<StoreProduct> products;
    const toml::array* list = root["product"].as_array();
    if (!list) {
        error = file.string() + ": no [[product]] tables";
        return std::nullopt;
    }
    for (const toml::node& node : *list) {
        const toml::table* t = node.as_table();
        auto id = t ? (*t)["id"].value<std::string>() : std::nullopt;
        auto title = t ? (*t)["title"].value<std::string>() : std::nullopt;
        auto price = t ? (*t)["price"].value<std::string>() : std::nullopt;
        if (!id || id->empty() || !title || !price || price->empty()) {
            error = file.string() + ": product " + std::to_string(products.size() + 1) +
                    " needs a non-empty id, a title and a non-empty price";
            return std::nullopt;
        }
        products.push_back({*id, *title, *price});
    }
    return products;
}

LocalStore::LocalStore(LocalStoreSettings settings, PurchaseSheet* sheet)
    : settings_(std::move(settings)), sheet_(sheet) {}

std::optional<std::string> LocalStore::publicKey(const fs::path& folder, std::string& error) {
    if (!loadOrMakeKey(folder, error)) return std::nullopt;
    auto text = readLine(folder / kPublicKeyFile);
    if (!text || !fromBase64Url(*text, crypto_sign_PUBLICKEYBYTES)) {
        error = "the store's public key file in " + folder.string() + " is unreadable or malformed";
        return std::nullopt;
    }
    return text;
}

void LocalStore::initialize(const std::vector<ProductDefinition>& catalogue, StoreListener* listener) {
    listener_ = listener;
    listed_.clear();
    if (!listener) return;  // the game's listener has gone
    std::string error;
    auto key = loadOrMakeKey(settings_.folder, error);
    if (!key) {
        std::fprintf(stderr, "local store: %s\n", error.c_str());
        due_.push_back([this] {
            if (listener_) listener_->onInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        });
        return;
    }
    secretKey_ = *key;
    for (const ProductDefinition& wanted : catalogue)
        for (const StoreProduct& p : settings_.products)
            if (p.id == wanted.id) listed_.push_back(p);
    if (listed_.empty()) {
        due_.push_back([this] {
            if (listener_) listener_->onInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        });
        return;
    }
    loadPending();
    due_.push_back([this] {
        if (!listener_) return;
        listener_->onInitialized(*this, *this);
        // Purchases paid for but not yet confirmed by the game, from this run or an earlier one.
        const std::vector<PurchasedProduct> again = pending_;
        for (const PurchasedProduct& p : again) deliver(p);
    });
}

void LocalStore::poll() {
    // Calls queued by the listener's own calls wait for the next poll.
    std::deque<std::function<void()>> now;
    now.swap(due_);
    for (auto& call : now) call();
}

void LocalStore::initiatePurchase(const std::string& productId, const std::string& accountId) {
    const StoreProduct* known = product(productId);
    const StoreProduct product = known ? *known : StoreProduct{productId, "", ""};
    if (!known) return fail(product, PurchaseFailureReason::ProductUnavailable);
    if (!sheet_) return fail(product, PurchaseFailureReason::PurchasingUnavailable);
    if (purchaseShowing_) return fail(product, PurchaseFailureReason::ExistingPurchasePending);
    purchaseShowing_ = true;
    // Shown from poll, outside the game's frame traversal, like every other answer of the store.
    due_.push_back([this, product, accountId] {
        if (!sheet_) {
            purchaseShowing_ = false;
            return fail(product, PurchaseFailureReason::PurchasingUnavailable);
        }
        showSheet(product, accountId);
    });
}

void LocalStore::showSheet(const StoreProduct& product, const std::string& accountId) {
    sheet_->show(product, [this, product, accountId](bool pay) {
        due_.push_back([this, product, accountId, pay] {
            purchaseShowing_ = false;
            if (!pay) return fail(product, PurchaseFailureReason::UserCancelled);
            const std::string transaction = randomHex(16);
            PurchasedProduct bought{product.id, transaction,
                                    signReceipt(transaction, product.id, accountId, secretKey_)};
            pending_.push_back(bought);
            if (!savePending()) std::fprintf(stderr, "local store: pending purchases not saved\n");
            deliver(bought);
        });
    });
}

void LocalStore::deliver(const PurchasedProduct& purchase) {
    if (!listener_) return;
    if (listener_->processPurchase(purchase) == PurchaseProcessingResult::Complete)
        confirmPendingPurchase(purchase);
}

void LocalStore::confirmPendingPurchase(const PurchasedProduct& product) {
    const std::size_t before = pending_.size();
    std::erase_if(pending_,
                  [&](const PurchasedProduct& p) { return p.transactionId == product.transactionId; });
    if (pending_.size() != before && !savePending())
        std::fprintf(stderr, "local store: pending purchases not saved\n");
}

void LocalStore::fail(const StoreProduct& product, PurchaseFailureReason reason) {
    due_.push_back([this, product, reason] {
        if (listener_) listener_->onPurchaseFailed(product, reason);
    });
}

bool LocalStore::savePending() {
    std::string text;
    for (const PurchasedProduct& p : pending_)
        text += p.id + "\t" + p.transactionId + "\t" + p.receipt + "\n";
    return writeFile(settings_.folder / kPendingFile, text, true);
}

void LocalStore::loadPending() {
    pending_.clear();
    std::ifstream in(settings_.folder / kPendingFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const auto a = line.find('\t');
        const auto b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        pending_.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
}

}  // namespace brimvale::platform
