/*
 * Implements the store's operations as lambdas handed to read() or write(), which supply the
 * connection and decide how the transaction runs. Inside, exec() runs a prepared statement and
 * turns its outcome into a StoreStatus; in write(), returning anything but Ok undoes all that the
 * lambda did, so refusals are simply returned. Rows arrive as text in the order of the statement's
 * select list and are read by position. Operations that check a per-player limit or balance first
 * run LockPlayer, which makes them take turns for that player. applyMigrations stands apart: it
 * works on plain SQL before the statements can be prepared.
 */
#include "server/storage/sql_store.h"

#include <spdlog/spdlog.h>

#include <charconv>

#include "server/storage/schema.h"

namespace brimvale::server {

namespace {

StoreStatus failed(const SqlResult& r, Sql statement) {
    spdlog::error("database statement {} failed: {}", sqlName(statement), r.error);
    return StoreStatus::Failed;
}

// Text that does not start with a number, an empty string included, gives 0, and so does a value
// too large for 64 bits. Parsing stops at the first character that does not fit: "12x" gives 12.
std::int64_t toInt(const std::string& text) {
    std::int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Runs one statement; Conflict on a unique violation, Failed on any other error.
StoreStatus exec(SqlConnection& c, Sql statement, const std::vector<SqlParam>& params,
                 SqlResult* out = nullptr) {
    SqlResult r = c.run(statement, params);
    if (!r.ok) {
        // Not logged, unlike other errors: a duplicate is an ordinary answer that callers act on.
        if (r.uniqueViolation) return StoreStatus::Conflict;
        return failed(r, statement);
    }
    // Replaces the whole result, so a caller can reuse one SqlResult for several statements
    // without old rows or counts leaking in. On an error the caller's result keeps its earlier
    // content.
    if (out) *out = std::move(r);
    return StoreStatus::Ok;
}

}  // namespace

// A value already taken in a unique column comes back as Conflict. The display name is not a
// parameter: the statement stores an empty one until setDisplayName is called.
StoreStatus SqlStore::createAccount(const std::string& playerId, const std::string& customId,
                                    const std::string& email, const std::string& passwordHash,
                                    const std::string& socialId, std::int64_t now) {
    return write([&](SqlConnection& c) {
        return exec(c, Sql::InsertAccount,
                    {SqlParam::of(playerId), SqlParam::orNull(customId), SqlParam::orNull(email),
                     SqlParam::of(passwordHash), SqlParam::orNull(socialId), SqlParam::of(now)});
    });
}

// Shared by the four lookups below. The statement must take one parameter and select player id,
// display name and password hash in that order. `out` is written on Ok and otherwise left as it
// was.
StoreStatus SqlStore::findAccount(Sql statement, const std::string& value, Account& out) {
    return read([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, statement, {SqlParam::of(value)}, &r); s != StoreStatus::Ok) return s;
        if (r.rows.empty()) return StoreStatus::NotFound;
        out = Account{r.rows[0][0], r.rows[0][1], r.rows[0][2]};
        return StoreStatus::Ok;
    });
}

StoreStatus SqlStore::findByCustomId(const std::string& customId, Account& out) {
    return findAccount(Sql::FindByCustomId, customId, out);
}
StoreStatus SqlStore::findByEmail(const std::string& email, Account& out) {
    return findAccount(Sql::FindByEmail, email, out);
}
StoreStatus SqlStore::findBySocialId(const std::string& socialId, Account& out) {
    return findAccount(Sql::FindBySocialId, socialId, out);
}
StoreStatus SqlStore::findByPlayerId(const std::string& playerId, Account& out) {
    return findAccount(Sql::FindByPlayerId, playerId, out);
}

// Leaves the player's sessions alone; replacePassword is the variant that ends them too.
StoreStatus SqlStore::setPasswordHash(const std::string& playerId, const std::string& passwordHash) {
    return write([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::SetPasswordHash, {SqlParam::of(playerId), SqlParam::of(passwordHash)}, &r);
            s != StoreStatus::Ok) {
            return s;
        }
        // An UPDATE counts the rows it matched, even if the new value equals the old one, so 0
        // means there is no such player. The other updates by key here rely on the same rule.
        return r.affected == 0 ? StoreStatus::NotFound : StoreStatus::Ok;
    });
}

StoreStatus SqlStore::setDisplayName(const std::string& playerId, const std::string& displayName) {
    return write([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::SetDisplayName, {SqlParam::of(playerId), SqlParam::of(displayName)}, &r);
            s != StoreStatus::Ok) {
            return s;
        }
        return r.affected == 0 ? StoreStatus::NotFound : StoreStatus::Ok;
    });
}

// The hash is stored as given and no hashing happens here, so later lookups must pass exactly the
// same value.
StoreStatus SqlStore::createSession(const std::string& ticketHash, const std::string& playerId,
                                    std::int64_t expiresAt) {
    return write([&](SqlConnection& c) {
        return exec(c, Sql::InsertSession,
                    {SqlParam::of(ticketHash), SqlParam::of(playerId), SqlParam::of(expiresAt)});
    });
}

// Does not look at the clock: a session past its expiry is still found until deleteExpiredSessions
// removes it, so the caller has to compare the returned expiry time.
StoreStatus SqlStore::findSession(const std::string& ticketHash, SessionInfo& out) {
    return read([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::FindSession, {SqlParam::of(ticketHash)}, &r); s != StoreStatus::Ok)
            return s;
        if (r.rows.empty()) return StoreStatus::NotFound;
        out = SessionInfo{r.rows[0][0], toInt(r.rows[0][1])};
        return StoreStatus::Ok;
    });
}

// The given time replaces the old one outright, whether it is later or earlier.
StoreStatus SqlStore::extendSession(const std::string& ticketHash, std::int64_t expiresAt) {
    return write([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::ExtendSession, {SqlParam::of(ticketHash), SqlParam::of(expiresAt)}, &r);
            s != StoreStatus::Ok) {
            return s;
        }
        return r.affected == 0 ? StoreStatus::NotFound : StoreStatus::Ok;
    });
}

// The bound is inclusive: a session that expires at 100 is deleted when now is 100. Finding
// nothing to delete is still Ok.
StoreStatus SqlStore::deleteExpiredSessions(std::int64_t now) {
    return write([&](SqlConnection& c) { return exec(c, Sql::DeleteExpiredSessions, {SqlParam::of(now)}); });
}

StoreStatus SqlStore::deleteSession(const std::string& ticketHash) {
    return write([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::DeleteSession, {SqlParam::of(ticketHash)}, &r); s != StoreStatus::Ok)
            return s;
        return r.affected == 0 ? StoreStatus::NotFound : StoreStatus::Ok;
    });
}

// Changes the password and ends all of the player's sessions in one transaction. If the deletion
// fails the old hash comes back, so a new password never stands beside sessions opened under the
// old one.
StoreStatus SqlStore::replacePassword(const std::string& playerId, const std::string& passwordHash) {
    return write([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::SetPasswordHash, {SqlParam::of(playerId), SqlParam::of(passwordHash)}, &r);
            s != StoreStatus::Ok) {
            return s;
        }
        if (r.affected == 0) return StoreStatus::NotFound;
        // A player without sessions is fine here: deleting no rows counts as Ok.
        return exec(c, Sql::DeleteSessionsOfPlayer, {SqlParam::of(playerId)});
    });
}

// Writes all the given keys or none. The limit is checked after the writes, because only then is
// it known which keys were new and which replaced an existing row.
StoreStatus SqlStore::updateUserData(const std::string& playerId, const UserData& data, int maxKeys,
                                     std::int64_t now) {
    return write([&](SqlConnection& c) {
        // Without the row lock, two concurrent writes of new keys each count only their own rows and the
        // committed ones, and together pass the limit.
        if (auto s = exec(c, Sql::LockPlayer, {SqlParam::of(playerId)}); s != StoreStatus::Ok) return s;
        for (const auto& [key, value] : data) {
            if (auto s = exec(c, Sql::UpsertUserData,
                              {SqlParam::of(playerId), SqlParam::of(key), SqlParam::of(value.value),
                               SqlParam::of(std::int64_t{value.isPublic ? 1 : 0}), SqlParam::of(now)});
                s != StoreStatus::Ok) {
                return s;
            }
        }
        SqlResult r;
        if (auto s = exec(c, Sql::CountUserData, {SqlParam::of(playerId)}, &r); s != StoreStatus::Ok)
            return s;
        // Example with maxKeys 10 and 9 keys stored: writing one existing key and two new ones
        // gives 11, so Conflict undoes all three writes. One new key gives exactly 10 and passes.
        if (!r.rows.empty() && toInt(r.rows[0][0]) > maxKeys) return StoreStatus::Conflict;
        return StoreStatus::Ok;
    });
}

StoreStatus SqlStore::getUserData(const std::string& playerId, bool includePrivate, UserData& out) {
    return read([&](SqlConnection& c) {
        SqlResult r;
        // Both statements select the same columns, so the loop below serves either. Private rows
        // are filtered out by the database and do not reach this code.
        if (auto s = exec(c, includePrivate ? Sql::GetAllUserData : Sql::GetPublicUserData,
                          {SqlParam::of(playerId)}, &r);
            s != StoreStatus::Ok) {
            return s;
        }
        // Cleared only once the query has succeeded; on an error the caller's map is unchanged.
        out.clear();
        for (auto& row : r.rows) out[row[0]] = UserDataValue{std::move(row[1]), row[2] == "1"};
        return StoreStatus::Ok;
    });
}

// Applies one coin change together with its ledger entry, or refuses it and changes nothing. The
// checks run in a fixed order: player exists, item not owned yet, change not recorded yet, cap not
// reached, enough coins. The first that fails decides the status. Then the ledger entry, the
// player's balance, the "Coins" record and the owned list are written in the same transaction, so
// they cannot drift apart. The lambda reports through `result`, because a StoreStatus is too
// coarse to tell the refusals apart.
CoinResult SqlStore::changeCoins(const CoinChange& change, std::int64_t now) {
    CoinResult result;
    // A refusal leaves the work with Conflict, so that the transaction (or savepoint) is rolled back.
    StoreStatus s = write([&](SqlConnection& c) {
        const SqlParam player = SqlParam::of(change.playerId);
        SqlResult r;
        // Every change of one player's coins runs under the player's row lock: the balance read below
        // stays the balance until this transaction ends.
        if (auto st = exec(c, Sql::LockPlayer, {player}, &r); st != StoreStatus::Ok) return st;
        // The lock statement doubles as the existence check: no row matched means no such player.
        if (r.affected == 0) {
            result.status = CoinStatus::NotFound;
            return StoreStatus::NotFound;
        }
        if (auto st = exec(c, Sql::GetCoins, {player}, &r); st != StoreStatus::Ok) return st;
        if (r.rows.empty()) return StoreStatus::Failed;
        // Set before the checks, so that a refusal also reports the player's current, unchanged
        // balance.
        result.balance = toInt(r.rows[0][0]);
        auto refuse = [&](CoinStatus why) {
            result.status = why;
            return StoreStatus::Conflict;
        };

        // Stays empty if the player has no such record yet; the first item then starts the list.
        std::string ownedList;
        if (!change.ownedKey.empty()) {
            if (auto st = exec(c, Sql::GetUserDataValue, {player, SqlParam::of(change.ownedKey)}, &r);
                st != StoreStatus::Ok) {
                return st;
            }
            if (!r.rows.empty()) ownedList = r.rows[0][0];
            // The quotes are part of the search, so that 'axe' is not found inside 'battleaxe'. As
            // this check comes before the ledger lookup, repeating a purchase whose item is
            // already listed gives AlreadyOwned, not Duplicate.
            if (ownedList.find("'" + change.ownedItem + "'") != std::string::npos)
                return refuse(CoinStatus::AlreadyOwned);
        }
        // Player, reason and reference together identify a change. A caller that repeats a request
        // with the same three gets Duplicate instead of a second payment.
        if (auto st = exec(c, Sql::FindCoinEntry,
                           {player, SqlParam::of(change.reason), SqlParam::of(change.reference)}, &r);
            st != StoreStatus::Ok) {
            return st;
        }
        if (!r.rows.empty()) return refuse(CoinStatus::Duplicate);
        // A cap of 0 or less means no cap. Otherwise entries with the same reason from capSince on
        // are counted, that moment included. With a cap of 3, the third change sees a count of 2
        // and passes; the fourth sees 3 and is refused.
        if (change.cap > 0) {
            if (auto st = exec(c, Sql::CountCoinEntriesSince,
                               {player, SqlParam::of(change.reason), SqlParam::of(change.capSince)}, &r);
                st != StoreStatus::Ok) {
                return st;
            }
            if (!r.rows.empty() && toInt(r.rows[0][0]) >= change.cap) return refuse(CoinStatus::CapReached);
        }
        // The amount is signed. With 50 coins, -30 leaves 20 and goes on, while -80 would leave
        // -30 and is refused; reaching exactly 0 is allowed.
        const std::int64_t balance = result.balance + change.amount;
        if (balance < 0) return refuse(CoinStatus::InsufficientCoins);

        // The entry stores the balance after the change, so the newest ledger entry and the
        // player's coins show the same number.
        if (auto st = exec(c, Sql::InsertCoinEntry,
                           {player, SqlParam::of(change.amount), SqlParam::of(change.reason),
                            SqlParam::of(change.reference), SqlParam::of(balance), SqlParam::of(now)});
            st != StoreStatus::Ok) {
            // A unique violation gets the same answer as the lookup above; passed on as a bare
            // Conflict, it would leave `result` without a reason.
            if (st == StoreStatus::Conflict) return refuse(CoinStatus::Duplicate);
            return st;
        }
        if (auto st = exec(c, Sql::SetCoins, {player, SqlParam::of(balance)}); st != StoreStatus::Ok)
            return st;
        // The record shows the ledger's balance under the key the game reads.
        if (auto st = exec(c, Sql::UpsertUserData,
                           {player, SqlParam::of(std::string("Coins")), SqlParam::of(std::to_string(balance)),
                            SqlParam::of(std::int64_t{1}), SqlParam::of(now)});
            st != StoreStatus::Ok) {
            return st;
        }
        // Appends to the list read earlier under the same lock, so no other coin change can have
        // altered it in between. An empty list becomes ;'sword' and then ;'sword';'shield', the
        // quoted form that the ownership check searches for.
        if (!change.ownedKey.empty()) {
            if (auto st = exec(c, Sql::UpsertUserData,
                               {player, SqlParam::of(change.ownedKey),
                                SqlParam::of(ownedList + ";'" + change.ownedItem + "'"),
                                SqlParam::of(std::int64_t{1}), SqlParam::of(now)});
                st != StoreStatus::Ok) {
                return st;
            }
        }
        result.status = CoinStatus::Applied;
        result.balance = balance;
        return StoreStatus::Ok;
    });
    // Also covers a commit that fails after the lambda has already set Applied: the status must
    // not claim a change that was rolled back.
    if (s == StoreStatus::Failed) result.status = CoinStatus::Failed;
    return result;
}

// Entries come in the order they were recorded, oldest first, because the statement sorts by the
// per-player number and not by time.
StoreStatus SqlStore::listCoinEntries(const std::string& playerId, std::vector<CoinEntry>& out) {
    return read([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::ListCoinEntries, {SqlParam::of(playerId)}, &r); s != StoreStatus::Ok)
            return s;
        out.clear();
        for (auto& row : r.rows) {
            out.push_back(
                CoinEntry{toInt(row[0]), std::move(row[1]), std::move(row[2]), toInt(row[3]), toInt(row[4])});
        }
        return StoreStatus::Ok;
    });
}

// Uses the same lookup as the duplicate check in changeCoins but takes no lock, so the answer can
// be outdated by the time the caller acts on it. changeCoins checks again for itself. `found` is
// written only on Ok.
StoreStatus SqlStore::hasCoinEntry(const std::string& playerId, const std::string& reason,
                                   const std::string& reference, bool& found) {
    return read([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::FindCoinEntry,
                          {SqlParam::of(playerId), SqlParam::of(reason), SqlParam::of(reference)}, &r);
            s != StoreStatus::Ok) {
            return s;
        }
        found = !r.rows.empty();
        return StoreStatus::Ok;
    });
}

// Adds one direction only: the friend's own list does not change. The time parameter is unused, as
// the order of friends comes from the seq number that the statement assigns.
StoreStatus SqlStore::addFriend(const std::string& playerId, const std::string& friendId, std::int64_t) {
    return write([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::FindByPlayerId, {SqlParam::of(friendId)}, &r); s != StoreStatus::Ok)
            return s;
        if (r.rows.empty()) return StoreStatus::NotFound;
        if (auto s = exec(c, Sql::InsertFriend, {SqlParam::of(playerId), SqlParam::of(friendId)}, &r);
            s != StoreStatus::Ok) {
            return s;
        }
        // The statement skips an existing pair without raising an error, so an insert of 0 rows is
        // what reveals that they are friends already.
        return r.affected == 0 ? StoreStatus::Conflict : StoreStatus::Ok;
    });
}

// Removes the pair in this direction only, matching addFriend.
StoreStatus SqlStore::removeFriend(const std::string& playerId, const std::string& friendId) {
    return write([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::DeleteFriend, {SqlParam::of(playerId), SqlParam::of(friendId)}, &r);
            s != StoreStatus::Ok) {
            return s;
        }
        return r.affected == 0 ? StoreStatus::NotFound : StoreStatus::Ok;
    });
}

// Lists the player's own friends in the order they were added, followed on request by social
// friends sorted by player id. If the second query fails, `out` already holds the first part, so
// use it only on Ok.
StoreStatus SqlStore::listFriends(const std::string& playerId, bool includeSocial, std::vector<Friend>& out) {
    return read([&](SqlConnection& c) {
        SqlResult r;
        if (auto s = exec(c, Sql::ListFriends, {SqlParam::of(playerId)}, &r); s != StoreStatus::Ok) return s;
        out.clear();
        for (auto& row : r.rows) out.push_back(Friend{row[0], row[1]});
        if (includeSocial) {
            SqlResult social;
            if (auto s = exec(c, Sql::ListSocialFriends, {SqlParam::of(playerId)}, &social);
                s != StoreStatus::Ok) {
                return s;
            }
            for (auto& row : social.rows) {
                bool known = false;
                // Compares with everything listed so far: own friends A and B with social friends
                // B and C give A, B, C.
                for (const auto& f : out) known = known || f.playerId == row[0];
                if (!known) out.push_back(Friend{row[0], row[1]});
            }
        }
        return StoreStatus::Ok;
    });
}

// Replaces the whole set; an empty list clears it, and repeated ids are skipped by the statement.
// As listFriends matches the ids against players when it reads, an id without an account does not
// show up until an account has it.
StoreStatus SqlStore::setSocialFriends(const std::string& playerId,
                                       const std::vector<std::string>& socialIds) {
    return write([&](SqlConnection& c) {
        if (auto s = exec(c, Sql::DeleteSocialFriends, {SqlParam::of(playerId)}); s != StoreStatus::Ok)
            return s;
        for (const auto& id : socialIds) {
            if (auto s = exec(c, Sql::InsertSocialFriend, {SqlParam::of(playerId), SqlParam::of(id)});
                s != StoreStatus::Ok) {
                return s;
            }
        }
        return StoreStatus::Ok;
    });
}

StoreStatus SqlStore::createPasswordReset(const std::string& tokenHash, const std::string& playerId,
                                          std::int64_t expiresAt) {
    return write([&](SqlConnection& c) {
        return exec(c, Sql::InsertPasswordReset,
                    {SqlParam::of(tokenHash), SqlParam::of(playerId), SqlParam::of(expiresAt)});
    });
}

// Finds and removes the token in a single DELETE ... RETURNING, so of two calls with the same
// token at most one gets the player. Unknown and expired tokens both give NotFound, and `playerId`
// is written only on Ok.
StoreStatus SqlStore::consumePasswordReset(const std::string& tokenHash, std::int64_t now,
                                           std::string& playerId) {
    std::string found;
    std::int64_t expiresAt = 0;
    // The deletion commits even for an expired token: an expired token is used up as well.
    StoreStatus s = write([&](SqlConnection& c) {
        SqlResult r;
        if (auto st = exec(c, Sql::ConsumePasswordReset, {SqlParam::of(tokenHash)}, &r);
            st != StoreStatus::Ok) {
            return st;
        }
        if (!r.rows.empty()) {
            found = r.rows[0][0];
            expiresAt = toInt(r.rows[0][1]);
        }
        return StoreStatus::Ok;
    });
    // Here the transaction was rolled back, so the token has not been used up and can be tried
    // again.
    if (s != StoreStatus::Ok) return s;
    // `found` is empty when no row matched. The expiry time itself no longer counts as valid: a
    // token that expires at 100 is refused when now is 100.
    if (found.empty() || expiresAt <= now) return StoreStatus::NotFound;
    playerId = found;
    return StoreStatus::Ok;
}

// Runs each migration in a transaction of its own. If one fails, the earlier ones stay committed
// and the next start resumes after them. The list must be in ascending order of version: with
// version 2 recorded, 1 and 2 are skipped and 3 runs, but a lower number placed after a higher one
// would be skipped for good.
StoreStatus applyMigrations(const std::string& begin, const std::function<bool(const std::string&)>& execute,
                            const std::function<int()>& version, std::string& error) {
    // Must come first, because version() reads this table.
    if (!execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
        error = "cannot create the schema version table";
        return StoreStatus::Failed;
    }
    for (const auto& migration : schemaMigrations()) {
        if (!execute(begin)) {
            error = "cannot begin a migration";
            return StoreStatus::Failed;
        }
        // Read inside the transaction so two servers starting together apply a migration once.
        if (version() >= migration.version) {
            // Nothing was changed; this ends the transaction and lets go of its lock before the
            // next one begins.
            execute("ROLLBACK");
            continue;
        }
        for (const auto& statement : migration.statements) {
            if (!execute(statement)) {
                execute("ROLLBACK");
                error = "migration " + std::to_string(migration.version) + " failed";
                return StoreStatus::Failed;
            }
        }
        // Recorded in the same transaction as the schema change, so that the stored version always
        // matches the tables. A crash in between undoes both.
        if (!execute("INSERT INTO schema_version (version) VALUES (" + std::to_string(migration.version) +
                     ")") ||
            !execute("COMMIT")) {
            execute("ROLLBACK");
            error = "cannot record migration " + std::to_string(migration.version);
            return StoreStatus::Failed;
        }
    }
    return StoreStatus::Ok;
}

}  // namespace brimvale::server
