/*
 * Turns requests about coins into changes of the store's ledger: a handler reads its fields from
 * the JSON body, checks that the player has a reason for the change, builds a CoinChange and
 * translates the status the store returns. A change carries a reason and a reference, and repeated
 * requests are recognised by the store's Duplicate status. Matches also need state in memory:
 * payEntryFee creates the records in the match book that reportMatchResult later looks up, and
 * both hold the lock of the room's entry while they read it and call the store. Shop purchases,
 * receipts and rewards keep no state here.
 */
#include "server/backend/coin_operations.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "server/backend/purchase_receipt.h"
#include "server/backend/request_fields.h"
#include "server/tokens/crypto.h"

namespace brimvale::server {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxReferenceLength = 100;

// Caps count per calendar day in UTC.
std::int64_t dayStart(std::int64_t now) {
    // Drops the seconds since midnight: 200000 % 86400 is 27200, so 200000 gives 172800, the start
    // of the third day.
    return now - now % 86400;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

ApiError insufficientCoins() {
    return {409, "InsufficientCoins", "The player does not have enough coins"};
}

// The answer to a store failure or an unknown player (a session of a removed account).
ApiError storeError(CoinStatus status) {
    // Callers deal first with the statuses that have a meaning of their own for them; what is left
    // is either a missing player or answered as an internal error.
    if (status == CoinStatus::NotFound) return {404, "AccountNotFound", "No player has this id"};
    return internalError();
}

// A negative amount is a charge, a positive one a credit. Reason and reference together name the
// ledger entry, so a caller picks a reference that stays the same when the same request is
// repeated. The cap and the owned item are left at their defaults for the callers that need them
// to fill in.
CoinChange change(const std::string& playerId, std::int64_t amount, const char* reason,
                  std::string reference) {
    CoinChange c;
    c.playerId = playerId;
    c.amount = amount;
    c.reason = reason;
    c.reference = std::move(reference);
    return c;
}

}  // namespace

CoinOperations::CoinOperations(const ServerConfig& config, Store& store) : config_(config), store_(store) {
    if (!config.receiptPublicKey.empty()) {
        // A key that does not decode becomes empty, which redeemPurchaseReceipt treats just like a
        // key that was not configured: purchases are refused.
        receiptKey_ = crypto::base64UrlDecode(config.receiptPublicKey).value_or("");
    }
}

// The amount credited for a purchase comes from this table and not from the receipt, which only
// names the product. The match is exact.
std::optional<std::int64_t> CoinOperations::productCoins(const std::string& productId) {
    static const std::pair<const char*, std::int64_t> kProducts[] = {
        {"pool_1000_coins", 1000},   {"pool_5000_coins", 5000},     {"pool_10000_coins", 10000},
        {"pool_50000_coins", 50000}, {"pool_100000_coins", 100000},
    };
    for (const auto& [id, coins] : kProducts) {
        if (productId == id) return coins;
    }
    return std::nullopt;
}

// Nothing means that the store failed; a player without a "Coins" entry has a balance of 0.
// Callers must keep the two apart, so that a failure is not shown as an empty purse.
std::optional<std::int64_t> CoinOperations::balanceOf(const std::string& playerId) {
    UserData data;
    if (store_.getUserData(playerId, true, data) != StoreStatus::Ok) return std::nullopt;
    auto it = data.find("Coins");
    if (it == data.end()) return 0;
    std::int64_t v = 0;
    // The balance is stored as decimal text; v keeps its 0 if the text does not start with a
    // number.
    std::from_chars(it->second.value.data(), it->second.value.data() + it->second.value.size(), v);
    return v;
}

CoinStatus CoinOperations::grantStartingCoins(const std::string& playerId, std::int64_t now) {
    // A read first: every login calls this, and only the first of an account has to write.
    bool granted = false;
    if (store_.hasCoinEntry(playerId, "starting_coins", "account", granted) != StoreStatus::Ok)
        return CoinStatus::Failed;
    if (granted) return CoinStatus::Duplicate;
    // Two first logins at the same moment can both pass the read above. The fixed reference
    // "account" lets the store answer Duplicate to the later one, and only the login whose change
    // was Applied goes on to set up the ownership lists.
    CoinResult r =
        store_.changeCoins(change(playerId, config_.startingCoins, "starting_coins", "account"), now);
    if (r.status == CoinStatus::Failed) spdlog::error("starting coins of player {} not credited", playerId);
    if (r.status == CoinStatus::Applied && seedOwnedItems(playerId, now) != StoreStatus::Ok) {
        spdlog::error("owned items of player {} not set up", playerId);
        return CoinStatus::Failed;
    }
    return r.status;
}

StoreStatus CoinOperations::seedOwnedItems(const std::string& playerId, std::int64_t now) {
    // The ownership lists are the server's to write, like the coins: a new account owns cue 0 and no
    // chat pack. A list already there (an account of an older server) is kept.
    UserData record;
    if (StoreStatus s = store_.getUserData(playerId, true, record); s != StoreStatus::Ok) return s;
    UserData seed;
    // The quotes are part of the stored text: the list holds the item '0', not a bare 0.
    if (!record.contains("Cues")) seed["Cues"] = UserDataValue{"'0'", true};
    if (!record.contains("Chats")) seed["Chats"] = UserDataValue{"", true};
    if (seed.empty()) return StoreStatus::Ok;
    // The server's own keys are written whatever the player's key limit (they do count towards it later).
    return store_.updateUserData(playerId, seed, std::numeric_limits<int>::max(), now);
}

CoinAnswer CoinOperations::getCoins(const json&, const std::string& playerId, std::int64_t) {
    auto balance = balanceOf(playerId);
    if (!balance) return {internalError()};
    return {std::nullopt, {{"coins", *balance}}};
}

// Charges the caller for a match in a live room and answers with the match id that
// reportMatchResult needs. The room must hold exactly two players, the caller among them; the fee
// comes from the server's configuration, by the room's table, and never from the request.
CoinAnswer CoinOperations::payEntryFee(const json& body, const std::string& playerId, std::int64_t now) {
    std::optional<ApiError> error;
    auto roomName = stringField(body, "roomName", 1, 256, error);
    if (error) return {error};
    // Without a room lookup every room counts as unknown, so the request ends in RoomNotFound.
    std::optional<MatchRoom> room = rooms_ ? rooms_(*roomName) : std::nullopt;
    if (!room) return {ApiError{404, "RoomNotFound", "No live room has this name"}};
    if (!contains(room->playerIds, playerId))
        return {ApiError{403, "NotInRoom", "The player is not in this room"}};
    if (room->playerIds.size() != 2)
        return {ApiError{409, "MatchNotReady", "A match starts when the room holds two players"}};
    // Tables are numbered from 1 and the fees from 0: with three fees configured, table 3 uses
    // tableFees[2] and table 4 is refused. The check must come before the index is computed below.
    if (!room->table || *room->table < 1 || *room->table > static_cast<int>(config_.tableFees.size())) {
        return {ApiError{400, "UnknownTable", "The room's table has no entry fee on this server"}};
    }
    std::int64_t fee = config_.tableFees[static_cast<std::size_t>(*room->table - 1)];

    auto matches = matches_.room(room->instanceId, now);
    // Held until the payment is recorded, store call included. If both players pay at once, the
    // second sees the first one's payment and joins that match instead of opening another.
    std::lock_guard lock(matches->mutex);
    matches->touchedAt = now;
    // The fee belongs to the latest match when the other player of the room has paid it alone; a player
    // who paid the latest match alone is answered that match again (a retried request); otherwise the
    // fee starts the room's next match (the first, or a rematch once both had paid).
    std::uint64_t number = matches->current + 1;
    // Example: A pays first, so match 1 opens with A as its payer; A asking again gets match 1
    // back without a charge; B then joins match 1. Once both have paid, the next fee from either
    // of them opens match 2.
    if (matches->current > 0) {
        MatchRecord& latest = matches->matches[matches->current];
        if (contains(latest.paid, playerId) && latest.paid.size() < 2) {
            auto balance = balanceOf(playerId);
            if (!balance) return {internalError()};
            return {std::nullopt,
                    {{"matchId", MatchBook::matchId(room->instanceId, matches->current)},
                     {"fee", latest.fee},
                     {"coins", *balance}}};
        }
        // The lone payer must still be in the room. If A paid and left and C took the place, B's
        // fee opens a new match rather than joining one whose other payer is gone.
        if (latest.paid.size() == 1 && contains(room->playerIds, latest.paid[0])) {
            number = matches->current;
            fee = latest.fee;  // both players pay the fee the match started with
        }
    }
    const std::string matchId = MatchBook::matchId(room->instanceId, number);
    // The charge comes before any change to the match book, so a player who cannot pay, or a store
    // failure, leaves the book as it was. Duplicate means that this player's fee for this match id
    // is already in the ledger, and it counts as paid.
    CoinResult r = store_.changeCoins(change(playerId, -fee, "entry_fee", matchId), now);
    if (r.status == CoinStatus::InsufficientCoins) return {insufficientCoins()};
    if (r.status != CoinStatus::Applied && r.status != CoinStatus::Duplicate) return {storeError(r.status)};
    // True for the first payer of a match only; the second finds the record and is just added to
    // it. A match dropped here to keep within kMatchesKept can no longer be reported: its id then
    // answers MatchNotFound.
    if (number != matches->current) {
        matches->current = number;
        matches->matches[number] = MatchRecord{fee, *roomName, {}, {}};
        while (matches->matches.size() > MatchBook::kMatchesKept)
            matches->matches.erase(matches->matches.begin());
    }
    matches->matches[number].paid.push_back(playerId);
    return {std::nullopt, {{"matchId", matchId}, {"fee", fee}, {"coins", r.balance}}};
}

// The player passed in is the one left out of the check: the answer is about whoever else paid.
// Passing the opponent's id therefore tells whether the caller has left, which reportMatchResult
// makes use of.
bool CoinOperations::opponentLeft(const MatchRecord& match, const std::string& instanceId,
                                  const std::string& playerId) const {
    std::optional<MatchRoom> room = rooms_ ? rooms_(match.roomName) : std::nullopt;
    // The instance is compared because a new room may carry the same name; players found in it say
    // nothing about this match.
    if (!room || room->instanceId != instanceId) return true;  // the room itself has gone
    for (const std::string& paid : match.paid) {
        if (paid != playerId && !contains(room->playerIds, paid)) return true;
    }
    return false;
}

// Records who the caller says has won, and pays the prize once both players agree, or at once to a
// player whose opponent has left. Only the two who paid the fee can report or be named as winner.
CoinAnswer CoinOperations::reportMatchResult(const json& body, const std::string& playerId,
                                             std::int64_t now) {
    std::optional<ApiError> error;
    auto matchId = stringField(body, "matchId", 1, 300, error);
    auto winner = stringField(body, "winnerPlayerId", 1, 100, error);
    if (error) return {error};
    std::string instanceId;
    std::uint64_t number = 0;
    // A malformed id and an id of an unknown room instance both end as a null pointer, and so in
    // the same answer.
    auto matches =
        MatchBook::parseMatchId(*matchId, instanceId, number) ? matches_.find(instanceId) : nullptr;
    if (!matches) return {ApiError{404, "MatchNotFound", "No match has this id"}};
    std::lock_guard lock(matches->mutex);
    auto it = matches->matches.find(number);
    if (it == matches->matches.end()) return {ApiError{404, "MatchNotFound", "No match has this id"}};
    MatchRecord& match = it->second;
    if (!contains(match.paid, playerId))
        return {ApiError{403, "NotInMatch", "The player did not pay the entry fee of this match"}};
    if (match.paid.size() != 2)
        return {ApiError{409, "MatchNotReady", "Both players have to pay the entry fee first"}};
    if (!contains(match.paid, *winner)) return {badParams("the winner must be one of the match's players")};
    auto mine = match.reports.find(playerId);
    // Repeating the same winner is allowed and runs through the steps below again, so a client can
    // retry after a lost answer; only a change of mind is refused.
    if (mine != match.reports.end() && mine->second != *winner) {
        return {ApiError{409, "ResultAlreadyReported", "This player reported another winner before"}};
    }
    // Leaving the room gives the match up (the game gives the frame to the one who stays): a player who
    // has left cannot claim it afterwards, and the one who stayed is paid alone.
    const std::string other = match.paid[0] == playerId ? match.paid[1] : match.paid[0];
    // The prize is both fees together: a fee of 50 makes a prize of 100. It uses the fee stored
    // with the match, which is what the two players paid.
    const std::int64_t prize = 2 * match.fee;
    auto payAlone = [&](const std::string& payee) -> CoinAnswer {
        CoinResult r = store_.changeCoins(change(payee, prize, "match_prize", *matchId), now);
        // Duplicate counts as success: a repeated claim gets the same answer without a second
        // credit.
        if (r.status != CoinStatus::Applied && r.status != CoinStatus::Duplicate)
            return {storeError(r.status)};
        return {std::nullopt, {{"settled", true}, {"prizePaid", true}, {"prize", prize}}};
    };
    // (Only while the other is still there: once both have left, as the game does after a departure, the
    // first claim of its own win settles it below.)
    if (*winner == playerId && opponentLeft(match, instanceId, other) &&
        !opponentLeft(match, instanceId, playerId)) {
        // The stayer may have claimed its win while both were still there: that claim stands now.
        auto stayer = match.reports.find(other);
        if (stayer != match.reports.end() && stayer->second == other) payAlone(other);
        return {ApiError{409, "MatchGivenUp", "A player who left the room has given the match up"}};
    }
    // Stored before any payment. If the store then fails, the retry names the same winner, passes
    // the check above and tries the payment again.
    match.reports[playerId] = *winner;
    matches->touchedAt = now;

    // "settled" says that both reports are in, not that somebody was paid: two reports that
    // disagree answer settled true and prizePaid false.
    json data = {{"settled", match.reports.size() == 2}, {"prizePaid", false}, {"prize", prize}};
    if (match.reports.size() < 2) {
        // A single report pays only when it claims the caller's own win and the opponent is gone;
        // a report of the caller's own defeat waits for the other player's report.
        if (*winner == playerId && opponentLeft(match, instanceId, playerId)) return payAlone(playerId);
        return {std::nullopt, data};
    }
    // The reports are keyed by the reporting player and hold the winner each one named, so `first`
    // is the id of a claimed winner and, if both agree, of the player to be paid.
    const std::string& first = match.reports.begin()->second;
    const std::string& second = std::next(match.reports.begin())->second;
    if (first != second) {
        spdlog::warn("match {}: the players reported different winners; no prize is paid", *matchId);
        return {std::nullopt, data};
    }
    CoinResult r = store_.changeCoins(change(first, prize, "match_prize", *matchId), now);
    if (r.status != CoinStatus::Applied && r.status != CoinStatus::Duplicate) return {storeError(r.status)};
    data["prizePaid"] = true;
    return {std::nullopt, data};
}

CoinAnswer CoinOperations::buyShopItem(const json& body, const std::string& playerId, std::int64_t now) {
    std::optional<ApiError> error;
    auto itemType = stringField(body, "itemType", 1, 16, error);
    auto index = intField(body, "index", 0, 1'000'000, error);
    if (error) return {error};
    const bool cue = *itemType == "Cue";
    if (!cue && *itemType != "Chat") return {badParams("field itemType must be Cue or Chat")};
    const std::vector<int>& prices = cue ? config_.cuePrices : config_.chatPrices;
    // Refused before the price is looked up, since the index comes from the request. The lower
    // bound of 0 was already checked when the field was read.
    if (*index >= static_cast<std::int64_t>(prices.size()))
        return {ApiError{400, "UnknownItem", "The shop does not sell this item"}};
    if (cue && *index == 0) return {ApiError{409, "ItemAlreadyOwned", "Every player owns cue 0"}};

    const std::string item = std::to_string(*index);
    CoinChange c =
        change(playerId, -prices[static_cast<std::size_t>(*index)], cue ? "shop_cue" : "shop_chat", item);
    // The item travels in the same change as its price, so charge and ownership reach the store in
    // one call. Buying cue 3 at a price of 500 asks for -500 coins with reason "shop_cue" and item
    // "3" for the "Cues" list.
    c.ownedKey = cue ? "Cues" : "Chats";
    c.ownedItem = item;
    CoinResult r = store_.changeCoins(c, now);
    if (r.status == CoinStatus::InsufficientCoins) return {insufficientCoins()};
    if (r.status == CoinStatus::AlreadyOwned || r.status == CoinStatus::Duplicate)
        return {ApiError{409, "ItemAlreadyOwned", "The player owns this item already"}};
    if (r.status != CoinStatus::Applied) return {storeError(r.status)};
    // Read back after the change, so that the answer shows the list as the store now holds it, the
    // new item included.
    UserData record;
    if (store_.getUserData(playerId, true, record) != StoreStatus::Ok) return {internalError()};
    return {std::nullopt, {{"coins", r.balance}, {"owned", record[c.ownedKey].value}}};
}

CoinAnswer CoinOperations::redeemPurchaseReceipt(const json& body, const std::string& playerId,
                                                 std::int64_t now) {
    std::optional<ApiError> error;
    auto text = stringField(body, "receipt", 1, 4096, error);
    if (error) return {error};
    if (receiptKey_.empty()) {
        return {
            ApiError{503, "PurchasesUnavailable",
                     "This server has no store key ([purchases] receipt_public_key); purchases are refused"}};
    }
    // The fields of the receipt are used only after its signature has been verified; the player
    // and product checks below depend on this order.
    auto receipt = verifyPurchaseReceipt(*text, receiptKey_);
    if (!receipt)
        return {ApiError{400, "InvalidReceipt", "The receipt is malformed or its signature is wrong"}};
    // Ties the receipt to the player it was issued for, so that nobody can redeem a receipt passed
    // on by another player.
    if (receipt->playerId != playerId)
        return {ApiError{400, "InvalidReceipt", "The receipt was issued to another player"}};
    auto coins = productCoins(receipt->productId);
    if (!coins) return {ApiError{400, "UnknownProduct", "The receipt names no coin product of this game"}};
    // The receipt's own id is the reference, which is how a receipt sent a second time is
    // recognised and answered with ReceiptAlreadyUsed.
    CoinResult r = store_.changeCoins(change(playerId, *coins, "purchase", receipt->receiptId), now);
    if (r.status == CoinStatus::Duplicate)
        return {ApiError{409, "ReceiptAlreadyUsed", "This receipt has been credited already"}};
    if (r.status != CoinStatus::Applied) return {storeError(r.status)};
    return {std::nullopt, {{"productId", receipt->productId}, {"credited", *coins}, {"coins", r.balance}}};
}

// The three kinds of reward differ in amount, reason, reference and daily cap; each branch fills
// these in, and the code after the branches treats them alike.
CoinAnswer CoinOperations::claimReward(const json& body, const std::string& playerId, std::int64_t now) {
    std::optional<ApiError> error;
    auto rewardType = stringField(body, "rewardType", 1, 16, error);
    if (error) return {error};
    CoinChange c;
    if (*rewardType == "Ad") {
        // A watched video has nothing to tell it from the next one: each gets a reference of its own.
        c = change(playerId, config_.adReward, "ad_reward", crypto::toHex(crypto::randomBytes(12)));
        c.cap = config_.adRewardsPerDay;
    } else if (*rewardType == "Invite" || *rewardType == "Share") {
        // An invited friend, or a shared post, earns its reward once.
        auto reference = stringField(body, "reference", 1, kMaxReferenceLength, error);
        if (error) return {error};
        const bool invite = *rewardType == "Invite";
        c = change(playerId, invite ? config_.inviteReward : config_.shareReward,
                   invite ? "invite_reward" : "share_reward", *reference);
        c.cap = invite ? config_.inviteRewardsPerDay : config_.shareRewardsPerDay;
    } else {
        return {badParams("field rewardType must be Ad, Invite or Share")};
    }
    // A cap of 0 would mean no cap to the ledger; here it means the reward is switched off.
    if (c.cap <= 0) return {ApiError{409, "RewardLimitReached", "This reward is switched off"}};
    // The cap counts from midnight UTC, so the allowance starts afresh each day rather than 24
    // hours after the first claim.
    c.capSince = dayStart(now);
    CoinResult r = store_.changeCoins(c, now);
    if (r.status == CoinStatus::CapReached)
        return {ApiError{409, "RewardLimitReached", "The daily limit of this reward is reached"}};
    if (r.status == CoinStatus::Duplicate)
        return {ApiError{409, "RewardAlreadyClaimed", "This reward has been credited already"}};
    if (r.status != CoinStatus::Applied) return {storeError(r.status)};
    return {std::nullopt, {{"credited", c.amount}, {"coins", r.balance}}};
}

}  // namespace brimvale::server
