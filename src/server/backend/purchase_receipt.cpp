/*
 * Turns a receipt into signed text and back. Both directions work on the base64url text of the
 * payload, not on the JSON behind it, so key order or spacing in the JSON cannot upset a
 * signature. Verification runs from cheap checks to the signature and only then parses the
 * payload, and each failure gives the same empty result without a reason.
 */
#include "server/backend/purchase_receipt.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "server/tokens/crypto.h"

namespace brimvale::server {

namespace {

// The size limit is in bytes, not characters. The type test must come before get_ref, which throws
// when the value is not a string.
bool nonEmptyText(const nlohmann::json& body, const char* name, std::size_t maxBytes) {
    auto it = body.find(name);
    return it != body.end() && it->is_string() && !it->get_ref<const std::string&>().empty() &&
           it->get_ref<const std::string&>().size() <= maxBytes &&
           it->get_ref<const std::string&>().find('\0') == std::string::npos;
}

}  // namespace

std::optional<PurchaseReceipt> verifyPurchaseReceipt(std::string_view text, std::string_view publicKey) {
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || text.size() > 4096) return std::nullopt;
    auto dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view signedPart = text.substr(0, dot);
    auto signature = crypto::base64UrlDecode(text.substr(dot + 1));
    auto payload = crypto::base64UrlDecode(signedPart);
    // The length must be checked before verifying: libsodium is given only a pointer and reads
    // crypto_sign_BYTES from it.
    if (!signature || !payload || signature->size() != crypto_sign_BYTES) return std::nullopt;
    if (sodium_init() < 0) return std::nullopt;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                    reinterpret_cast<const unsigned char*>(signedPart.data()),
                                    signedPart.size(),
                                    reinterpret_cast<const unsigned char*>(publicKey.data())) != 0) {
        return std::nullopt;
    }
    // With false as the last argument, bad JSON gives a discarded value instead of an exception.
    nlohmann::json body = nlohmann::json::parse(*payload, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return std::nullopt;
    if (!nonEmptyText(body, "receiptId", 128) || !nonEmptyText(body, "productId", 64) ||
        !nonEmptyText(body, "playerId", 100)) {
        return std::nullopt;
    }
    auto issued = body.find("issuedAt");
    // Only the type is checked here; the time itself is passed on without comparing it with the
    // clock.
    if (issued == body.end() || !issued->is_number_integer()) return std::nullopt;
    return PurchaseReceipt{body["receiptId"].get<std::string>(), body["productId"].get<std::string>(),
                           body["playerId"].get<std::string>(), issued->get<std::int64_t>()};
}

std::string signPurchaseReceipt(const PurchaseReceipt& receipt, std::string_view secretKey) {
    // A key of the wrong size gives an empty string. The field limits of verifyPurchaseReceipt()
    // are not applied here, so a receipt with an empty productId can be signed but will not
    // verify.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES || sodium_init() < 0) return {};
    nlohmann::json body = {{"receiptId", receipt.receiptId},
                           {"productId", receipt.productId},
                           {"playerId", receipt.playerId},
                           {"issuedAt", receipt.issuedAt}};
    std::string signedPart = crypto::base64UrlEncode(body.dump());
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(signedPart.data()),
                         signedPart.size(), reinterpret_cast<const unsigned char*>(secretKey.data()));
    return signedPart + "." +
           crypto::base64UrlEncode(
               std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
}

}  // namespace brimvale::server
