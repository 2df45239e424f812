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
