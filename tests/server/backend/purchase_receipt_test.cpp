/*
 * Signs and verifies store receipts with key pairs made afresh by libsodium. A receipt is the
 * base64url payload, a dot and the base64url signature. One test reads a good receipt back; the
 * other feeds in broken ones, some of which Keys::sign gives a correct signature so that only
 * their content can be refused.
 */
#include "server/backend/purchase_receipt.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include "server/tokens/crypto.h"

namespace brimvale::server {
namespace {

struct Keys {
    std::string publicKey, secretKey;
    Keys() {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        // sodium_init has to run before the key pair is made. It returns 1 when the library is
        // already set up, so only a negative result is a failure.
        EXPECT_EQ(sodium_init() < 0, false);
        crypto_sign_keypair(pk, sk);
        publicKey.assign(reinterpret_cast<char*>(pk), sizeof pk);
        secretKey.assign(reinterpret_cast<char*>(sk), sizeof sk);
    }
    // Signs any payload text, well-formed or not, as the store would.
    std::string sign(const std::string& payload) const {
        std::string first = crypto::base64UrlEncode(payload);
        unsigned char sig[crypto_sign_BYTES];
        // The signature covers the encoded text, not the JSON beneath it. No length is asked for,
        // as a detached signature has a fixed size.
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(first.data()), first.size(),
                             reinterpret_cast<const unsigned char*>(secretKey.data()));
        return first + "." + crypto::base64UrlEncode(std::string(reinterpret_cast<char*>(sig), sizeof sig));
    }
};

TEST(PurchaseReceipt, SignedReceiptReadsBackWithEveryField) {
    Keys keys;
    auto text = signPurchaseReceipt({"r-1", "pool_1000_coins", "P1", 1767000000}, keys.secretKey);
    auto receipt = verifyPurchaseReceipt(text, keys.publicKey);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->receiptId, "r-1");
    EXPECT_EQ(receipt->productId, "pool_1000_coins");
    EXPECT_EQ(receipt->playerId, "P1");
    EXPECT_EQ(receipt->issuedAt, 1767000000);
}

TEST(PurchaseReceipt, AnythingButAWellFormedReceiptSignedByTheStoreIsRefused) {
    Keys keys, otherStore;
    const auto good = signPurchaseReceipt({"r-1", "pool_1000_coins", "P1", 1}, keys.secretKey);
    std::string flipped = good;
    // Picks a letter that is sure to differ from the one there, so the payload no longer matches
    // its signature.
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    // The first six fail on form or signature. The rest are rightly signed but are not JSON, are
    // an array, lack issuedAt, have an empty id, hold a value of the wrong type or carry a raw
    // zero byte inside a string.
    const std::string cases[] = {
        "",
        ".",
        good.substr(0, good.find('.')),
        good + "A",
        flipped,
        signPurchaseReceipt({"r-1", "pool_1000_coins", "P1", 1}, otherStore.secretKey),
        keys.sign("not json"),
        keys.sign("[1,2]"),
        keys.sign(R"({"receiptId":"r","productId":"p","playerId":"P1"})"),
        keys.sign(R"({"receiptId":"","productId":"p","playerId":"P1","issuedAt":1})"),
        keys.sign(R"({"receiptId":7,"productId":"p","playerId":"P1","issuedAt":1})"),
        keys.sign(R"({"receiptId":"r","productId":"p","playerId":"P1","issuedAt":"1"})"),
        keys.sign(std::string(R"({"receiptId":"r)") + '\0' +
                  R"(x","productId":"p","playerId":"P1","issuedAt":1})"),
    };
    for (const auto& text : cases) EXPECT_FALSE(verifyPurchaseReceipt(text, keys.publicKey)) << text;
    // One byte is missing from the key. libsodium takes a bare pointer and reads the full key
    // size, so the length must be checked before the call.
    EXPECT_FALSE(verifyPurchaseReceipt(good, keys.publicKey.substr(1))) << "a key of the wrong size";
}

}  // namespace
}  // namespace brimvale::server
