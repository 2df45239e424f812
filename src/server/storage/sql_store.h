// The Store operations written once over SqlConnection; SqliteStore and PgStore supply connections and
// say how a read and a write transaction run (SQLite batches writes into group commits).
#pragma once

#include <functional>

#include "server/storage/sql_connection.h"
#include "server/storage/store.h"

namespace brimvale::server {

class SqlStore : public Store {
public:
    using Work = std::function<StoreStatus(SqlConnection&)>;

    StoreStatus createAccount(const std::string& playerId, const std::string& customId,
                              const std::string& email, const std::string& passwordHash,
                              const std::string& socialId, std::int64_t now) override;
    StoreStatus findByCustomId(const std::string& customId, Account& out) override;
    StoreStatus findByEmail(const std::string& email, Account& out) override;
    StoreStatus findBySocialId(const std::string& socialId, Account& out) override;
    StoreStatus findByPlayerId(const std::string& playerId, Account& out) override;
    StoreStatus setPasswordHash(const std::string& playerId, const std::string& passwordHash) override;
    StoreStatus setDisplayName(const std::string& playerId, const std::string& displayName) override;
    StoreStatus createSession(const std::string& ticketHash, const std::string& playerId,
                              std::int64_t expiresAt) override;
    StoreStatus findSession(const std::string& ticketHash, SessionInfo& out) override;
    StoreStatus extendSession(const std::string& ticketHash, std::int64_t expiresAt) override;
    StoreStatus deleteExpiredSessions(std::int64_t now) override;
    StoreStatus deleteSession(const std::string& ticketHash) override;
    StoreStatus replacePassword(const std::string& playerId, const std::string& passwordHash) override;
    StoreStatus updateUserData(const std::string& playerId, const UserData& data, int maxKeys,
                               std::int64_t now) override;
    StoreStatus getUserData(const std::string& playerId, bool includePrivate, UserData& out) override;
    CoinResult changeCoins(const CoinChange& change, std::int64_t now) override;
    StoreStatus listCoinEntries(const std::string& playerId, std::vector<CoinEntry>& out) override;
    StoreStatus hasCoinEntry(const std::string& playerId, const std::string& reason,
                             const std::string& reference, bool& found) override;
    StoreStatus addFriend(const std::string& playerId, const std::string& friendId,
                          std::int64_t now) override;
    StoreStatus removeFriend(const std::string& playerId, const std::string& friendId) override;
    StoreStatus listFriends(const std::string& playerId, bool includeSocial,
                            std::vector<Friend>& out) override;
    StoreStatus setSocialFriends(const std::string& playerId,
                                 const std::vector<std::string>& socialIds) override;
    StoreStatus createPasswordReset(const std::string& tokenHash, const std::string& playerId,
                                    std::int64_t expiresAt) override;
    StoreStatus consumePasswordReset(const std::string& tokenHash, std::int64_t now,
                                     std::string& playerId) override;

protected:
    // Runs `work` on a connection with a consistent view; no writes.
    virtual StoreStatus read(const Work& work) = 0;
    // Runs `work` as one transaction, committed durably before returning; rolled back unless it returns Ok.
    virtual StoreStatus write(const Work& work) = 0;

private:
    StoreStatus findAccount(Sql statement, const std::string& value, Account& out);
};

// Applies the schema migrations not yet applied. `execute` runs one plain SQL text (DDL); `version` reads the
// current schema version (0 when none). Shared by both stores' open().
// `begin` opens a migration's transaction and takes the lock that keeps two servers from migrating at once.
StoreStatus applyMigrations(const std::string& begin, const std::function<bool(const std::string&)>& execute,
                            const std::function<int()>& version, std::string& error);

}  // namespace brimvale::server
