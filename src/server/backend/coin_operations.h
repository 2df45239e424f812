// The backend operations that change coins: the entry fee and prize of a match, shop purchases, store
// purchase receipts, rewards, and the starting coins of a new account. Each checks its reason before
// it asks the store's ledger for the change; nothing else changes coins. Called by BackendApi on its
// worker threads; thread-safe.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "server/backend/api_error.h"
#include "server/backend/match_book.h"
#include "server/config/server_config.h"
#include "server/storage/store.h"

namespace brimvale::server {

struct CoinAnswer {
    std::optional<ApiError> error;
    nlohmann::json data = nlohmann::json::object();
};

class CoinOperations {
public:
    CoinOperations(const ServerConfig& config, Store& store);

    // Set once by the server's wiring before it serves; without it every match operation is refused.
    void setMatchRooms(MatchRoomLookup lookup) { rooms_ = std::move(lookup); }

    // Credits the starting coins once per account, and with them sets up its ownership lists ("Cues"
    // holding cue 0, "Chats" empty); Failed only when the store failed.
    CoinStatus grantStartingCoins(const std::string& playerId, std::int64_t now);

    CoinAnswer getCoins(const nlohmann::json& body, const std::string& playerId, std::int64_t now);
    CoinAnswer payEntryFee(const nlohmann::json& body, const std::string& playerId, std::int64_t now);
    CoinAnswer reportMatchResult(const nlohmann::json& body, const std::string& playerId, std::int64_t now);
    CoinAnswer buyShopItem(const nlohmann::json& body, const std::string& playerId, std::int64_t now);
    CoinAnswer redeemPurchaseReceipt(const nlohmann::json& body, const std::string& playerId,
                                     std::int64_t now);
    CoinAnswer claimReward(const nlohmann::json& body, const std::string& playerId, std::int64_t now);

    // The coins each store product credits; nothing for an unknown product.
    static std::optional<std::int64_t> productCoins(const std::string& productId);

private:
    std::optional<std::int64_t> balanceOf(const std::string& playerId);
    StoreStatus seedOwnedItems(const std::string& playerId, std::int64_t now);
    // Whether the other player who paid `match` is no longer in its room (or the room has gone).
    bool opponentLeft(const MatchRecord& match, const std::string& instanceId,
                      const std::string& playerId) const;

    const ServerConfig& config_;
    Store& store_;
    std::string receiptKey_;  // raw Ed25519 public key; empty: purchases are refused
    MatchRoomLookup rooms_;
    MatchBook matches_;
};

}  // namespace brimvale::server
