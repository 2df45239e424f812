// The backend's storage interface: accounts, sessions, player records, friends, password resets.
// Two implementations (SqliteStore, PgStore) pass the same conformance suite. Every method is
// thread-safe, blocks until its statement is durable, and reports failures as a StoreStatus, never by
// throwing. Times are Unix seconds supplied by the caller, so tests control the clock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brimvale::server {

enum class StoreStatus {
    Ok,
    NotFound,  // no such row (account, session, friend link, reset token)
    Conflict,  // a unique value is taken (e-mail, custom id, social id, player id)
    Failed,    // the database failed; details are in the log
};

struct Account {
    std::string playerId;
    std::string displayName;
    std::string passwordHash;  // empty for accounts without a password
};

struct UserDataValue {
    std::string value;
    bool isPublic = true;
    friend bool operator==(const UserDataValue&, const UserDataValue&) = default;
};

using UserData = std::map<std::string, UserDataValue>;

struct Friend {
    std::string playerId;
    std::string displayName;
    friend bool operator==(const Friend&, const Friend&) = default;
};

// One change of a player's coins. The ledger keeps every applied change with the balance it left; a change
// is applied at most once per (player, reason, reference), so a retried or replayed request changes nothing.
struct CoinChange {
    std::string playerId;
    std::int64_t amount = 0;  // negative to spend
    std::string reason;       // what the change is for: "entry_fee", "match_prize", "purchase", ...
    std::string reference;    // what it is for within that reason: a match, a receipt, an item, a friend
    // When above 0: at most this many changes of `reason` for the player with a time at or after `capSince`.
    int cap = 0;
    std::int64_t capSince = 0;
    // When not empty: the change also adds `ownedItem` (digits) to the ownership list held in the player
    // record under `ownedKey`, as ";'<item>'", and is refused when the list holds it already.
    std::string ownedKey;
    std::string ownedItem;
};

enum class CoinStatus {
    Applied,
    Duplicate,          // the same reason and reference were applied before: nothing changed
    InsufficientCoins,  // the balance would drop below zero
    CapReached,         // the cap of the reason is used up
    AlreadyOwned,       // the ownership list holds the item already
    NotFound,           // no such player
    Failed,             // the database failed; details are in the log
};

struct CoinResult {
    CoinStatus status = CoinStatus::Failed;
    std::int64_t balance = 0;  // the balance after the change, or as it stands when refused
};

struct CoinEntry {
    std::int64_t amount = 0;
    std::string reason;
    std::string reference;
    std::int64_t balance = 0;
    std::int64_t at = 0;
    friend bool operator==(const CoinEntry&, const CoinEntry&) = default;
};

struct SessionInfo {
    std::string playerId;
    std::int64_t expiresAt = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // Creates a player with `playerId`; exactly one of the three identities may be given (others empty).
    virtual StoreStatus createAccount(const std::string& playerId, const std::string& customId,
                                      const std::string& email, const std::string& passwordHash,
                                      const std::string& socialId, std::int64_t now) = 0;
    virtual StoreStatus findByCustomId(const std::string& customId, Account& out) = 0;
    virtual StoreStatus findByEmail(const std::string& email, Account& out) = 0;
    virtual StoreStatus findBySocialId(const std::string& socialId, Account& out) = 0;
    virtual StoreStatus findByPlayerId(const std::string& playerId, Account& out) = 0;
    virtual StoreStatus setPasswordHash(const std::string& playerId, const std::string& passwordHash) = 0;
    virtual StoreStatus setDisplayName(const std::string& playerId, const std::string& displayName) = 0;

    virtual StoreStatus createSession(const std::string& ticketHash, const std::string& playerId,
                                      std::int64_t expiresAt) = 0;
    // NotFound for unknown tickets; expired ones are found (the caller decides) so the answer can say so.
    virtual StoreStatus findSession(const std::string& ticketHash, SessionInfo& out) = 0;
    virtual StoreStatus extendSession(const std::string& ticketHash, std::int64_t expiresAt) = 0;
    virtual StoreStatus deleteExpiredSessions(std::int64_t now) = 0;
    // Ends one session (a logout); NotFound when the ticket is not known.
    virtual StoreStatus deleteSession(const std::string& ticketHash) = 0;
    // Sets a new password hash and ends every session of the player, in one transaction.
    virtual StoreStatus replacePassword(const std::string& playerId, const std::string& passwordHash) = 0;

    // Writes every key of `data` in one transaction; other keys keep their values. Fails with Conflict,
    // writing nothing, when the player would hold more than `maxKeys` keys afterwards; the limit holds
    // under concurrent writes to the same record.
    virtual StoreStatus updateUserData(const std::string& playerId, const UserData& data, int maxKeys,
                                       std::int64_t now) = 0;
    virtual StoreStatus getUserData(const std::string& playerId, bool includePrivate, UserData& out) = 0;

    // Applies one coin change in one transaction under the player's row lock, so concurrent changes of
    // one player run one after the other and the balance never drops below zero. The record's "Coins" key
    // (public) is written with the new balance in the same transaction.
    virtual CoinResult changeCoins(const CoinChange& change, std::int64_t now) = 0;
    // The player's ledger, oldest first; NotFound for an unknown player is not reported (empty list).
    virtual StoreStatus listCoinEntries(const std::string& playerId, std::vector<CoinEntry>& out) = 0;
    // Whether the ledger holds a change of `reason` with `reference` for the player.
    virtual StoreStatus hasCoinEntry(const std::string& playerId, const std::string& reason,
                                     const std::string& reference, bool& found) = 0;

    virtual StoreStatus addFriend(const std::string& playerId, const std::string& friendId,
                                  std::int64_t now) = 0;
    virtual StoreStatus removeFriend(const std::string& playerId, const std::string& friendId) = 0;
    // Friends in the order they were added; with `includeSocial`, also accounts whose social id is among
    // the player's social-network friends (recorded at social login), each player only once.
    virtual StoreStatus listFriends(const std::string& playerId, bool includeSocial,
                                    std::vector<Friend>& out) = 0;
    virtual StoreStatus setSocialFriends(const std::string& playerId,
                                         const std::vector<std::string>& socialIds) = 0;

    virtual StoreStatus createPasswordReset(const std::string& tokenHash, const std::string& playerId,
                                            std::int64_t expiresAt) = 0;
    // Single use: removes the token and returns its player when it exists and has not expired.
    virtual StoreStatus consumePasswordReset(const std::string& tokenHash, std::int64_t now,
                                             std::string& playerId) = 0;

    // Name of the implementation for logs and benchmarks ("sqlite", "postgresql").
    virtual std::string kind() const = 0;
};

struct StoreOpenResult {
    std::unique_ptr<Store> store;
    std::string error;
};

}  // namespace brimvale::server
