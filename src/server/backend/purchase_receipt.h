// Purchase receipts of the game's store: what was bought, by whom, signed by the store with Ed25519.
// The backend verifies them before it credits coins; tests and the store sign them. Pure functions,
// any thread.
//
// Text form: base64url(JSON {"receiptId","productId","playerId","issuedAt"}) "." base64url(signature),
// the signature being Ed25519 (libsodium crypto_sign_detached) over the first part as sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brimvale::server {

struct PurchaseReceipt {
    std::string receiptId;  // unique per purchase: credited once
    std::string productId;  // "pool_1000_coins", ...
    std::string playerId;   // the buyer; the receipt credits no one else
    std::int64_t issuedAt = 0;
};

// The receipt when `text` has the form above, a valid signature by `publicKey` (32 raw bytes) and every
// field; nothing otherwise.
std::optional<PurchaseReceipt> verifyPurchaseReceipt(std::string_view text, std::string_view publicKey);

// Signs a receipt with `secretKey` (64 raw bytes, libsodium's form).
std::string signPurchaseReceipt(const PurchaseReceipt& receipt, std::string_view secretKey);

}  // namespace brimvale::server
